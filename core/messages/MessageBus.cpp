/*
 * Keeps the process-wide table of listener lists and walks it for each delivery. Subscribing
 * appends a shared entry to its type's list, firing calls the entries of that list in order, and
 * removal erases one entry by id or by identity. Both forms of fire go through the same walk,
 * which also drops entries found empty. Since the table is shared, destroying or initializing one
 * bus instance empties the lists of the others too.
 */
#include "core/messages/MessageBus.h"

#include <atomic>
#include <unordered_map>
#include <vector>

#include "core/messages/MessageTypes.h"
#include "core/utils/TypeName.h"
#include "engine/log/Log.h"

namespace Blendora::Core::Messages {

namespace {

struct Listener {
    std::uint64_t id = 0;
    Utils::detail::HandlerIdentity identity;
    IMessageBus::Callback callback;
    std::weak_ptr<void> life;
    // Kept apart from life because a default weak_ptr also reads as expired: without the flag, a
    // plain callback with no token would count as gone.
    bool hasLife = false;

    // An empty entry: no callback, or its object is gone.
    bool empty() const { return !callback || (hasLife && life.expired()); }
};

using ListenerList = std::vector<std::shared_ptr<Listener>>;

// Lists are emptied in place, never erased: a Fire on the stack keeps walking its own list.
// Never destroyed: holders that die during process exit still unsubscribe.
std::unordered_map<std::type_index, ListenerList>& messages() {
    static auto* map = new std::unordered_map<std::type_index, ListenerList>;
    return *map;
}

std::uint64_t nextListenerId() {
    static std::atomic<std::uint64_t> counter{0};
    // Incrementing before the read makes the first id 1, which leaves 0 free to name no listener.
    return ++counter;
}

void emptyEveryList() {
    for (auto& [type, list] : messages()) list.clear();
}

template <class Call>
void walk(std::type_index type, Call call) {
    auto& map = messages();
    auto it = map.find(type);
    if (it == map.end()) return;
    // Stays valid while a callback adds new types: a rehash of an unordered_map does not move its
    // elements.
    ListenerList& list = it->second;
    // No snapshot: the length is re-read before every step (see IMessageBus.h).
    for (size_t i = 0; i < list.size();) {
        std::shared_ptr<Listener> entry = list[i];  // alive while it runs, even if removed
        if (entry->empty()) {
            // The next entry slides into slot i, so i is not advanced here.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        call(entry->callback);
        // With A, B, C where A removes itself at i = 0, B slides to 0 and i becomes 1, so C is
        // called next.
        ++i;
    }
}

}  // namespace

MessageBus::~MessageBus() { emptyEveryList(); }

void MessageBus::Initialize() {
    emptyEveryList();
    // Inserts a list only where none exists; types outside MessageTypes keep their lists, emptied
    // above.
    for (std::type_index type : MessageTypes::All()) messages()[type];
}

void MessageBus::defineMessage(std::type_index type) { messages()[type]; }

ListenerId MessageBus::addListener(std::type_index type, Callback callback, Utils::detail::HandlerIdentity identity,
                                   std::optional<std::weak_ptr<void>> life) {
    auto& map = messages();
    auto it = map.find(type);
    if (it == map.end()) {
        engine::Log::warning("[MessageBus] Message with type " + Utils::typeName(type) +
                             " was not defined and will added to cache.");
        it = map.emplace(type, ListenerList{}).first;
    }
    auto entry = std::make_shared<Listener>();
    entry->id = nextListenerId();
    entry->identity = identity;
    entry->callback = std::move(callback);
    if (life) {
        entry->hasLife = true;
        entry->life = std::move(*life);
    }
    // May reallocate the vector during a walk, which copes because it goes by index and holds its
    // own pointer to the running entry.
    it->second.push_back(entry);
    return ListenerId{type, entry->id};
}

void MessageBus::removeListener(ListenerId listener) { Unsubscribe(listener); }

void MessageBus::removeListener(std::type_index type, const Utils::detail::HandlerIdentity& identity) {
    auto& map = messages();
    auto it = map.find(type);
    if (it == map.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        // An entry whose identity is not known never matches here and can only be removed by id.
        if (list[i]->identity.known && list[i]->identity == identity) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void MessageBus::fire(std::type_index type, const IMessage& message) {
    walk(type, [&message](const Callback& callback) { callback(message); });
}

void MessageBus::fireDefault(std::type_index type, void (*makeAndCall)(const Callback&)) {
    walk(type, [makeAndCall](const Callback& callback) { makeAndCall(callback); });
}

void MessageBus::Unsubscribe(ListenerId listener) {
    if (!listener) return;
    auto& map = messages();
    auto it = map.find(listener.type);
    if (it == map.end()) return;
    auto& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->id == listener.id) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

size_t MessageBus::ListenerCount(std::type_index type) {
    auto& map = messages();
    auto it = map.find(type);
    return it == map.end() ? 0 : it->second.size();
}

bool MessageBus::IsDefined(std::type_index type) { return messages().count(type) > 0; }

}  // namespace Blendora::Core::Messages
