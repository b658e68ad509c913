#pragma once
// A small synchronous multicast event.
//
// Rules of a raise:
// - the handlers subscribed when the raise starts are called in subscription order;
// - a handler removed during the raise is not called by it if its turn has not come yet;
// - a handler added during the raise is first called by the next raise;
// - an exception from a handler stops the raise (later handlers are not called) and
//   reaches the raiser;
// - a handler may destroy the event itself: the raise then stops after that handler.
//
// Identity: add() returns a token that remove(token) takes back. The object-and-member and
// plain-function forms can also be removed by naming the same target and function again;
// that removes the earliest matching entry. A handler added twice is called twice.
// Main thread only; no locks.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Blendora::Core::Utils {

// Unique in the process and never reused; 0 names no subscription.
using EventToken = std::uint64_t;

namespace detail {

inline EventToken nextEventToken() {
    static std::atomic<EventToken> counter{0};
    return ++counter;
}

// Who a handler is, for removal by naming it again: a target object and the bytes of a
// member-function or function pointer. A plain std::function has no identity.
struct HandlerIdentity {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> function{};
    bool known = false;

    bool operator==(const HandlerIdentity&) const = default;
};

template <class F>
HandlerIdentity identityOf(const void* target, F function) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= 2 * sizeof(void*),
                  "function pointer does not fit the identity");
    HandlerIdentity id;
    id.target = target;
    std::memcpy(id.function.data(), &function, sizeof(F));
    id.known = true;
    return id;
}

}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    ~Event() {
        // A raise in progress holds the entries; mark them so it stops calling.
        for (auto& e : _entries) e->removed = true;
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken add(Handler handler) { return append(std::move(handler), {}); }

    // The method may be declared on a base of the target's class.
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    EventToken add(O* target, void (B::*method)(Args...)) {
        B* self = target;
        return append([self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); },
                      detail::identityOf(self, method));
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    EventToken add(const O* target, void (B::*method)(Args...) const) {
        const B* self = target;
        return append([self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); },
                      detail::identityOf(self, method));
    }
    // A template so that lambdas pick the std::function form; plain functions land here.
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    EventToken add(F function) {
        return append([function](Args... args) { function(std::forward<Args>(args)...); },
                      detail::identityOf(nullptr, function));
    }

    bool remove(EventToken token) {
        return removeFirst([token](const Entry& e) { return e.token == token; });
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    bool remove(O* target, void (B::*method)(Args...)) {
        return removeIdentity(detail::identityOf(static_cast<B*>(target), method));
    }
    template <class O, class B>
        requires std::is_base_of_v<B, O>
    bool remove(const O* target, void (B::*method)(Args...) const) {
        return removeIdentity(detail::identityOf(static_cast<const B*>(target), method));
    }
    template <class F>
        requires std::is_same_v<F, void (*)(Args...)>
    bool remove(F function) {
        return removeIdentity(detail::identityOf(nullptr, function));
    }

    void raise(Args... args) {
        if (_entries.empty()) return;
        // The entries are shared, not the event: a handler may change or destroy the event.
        std::vector<std::shared_ptr<Entry>> pass = _entries;
        for (auto& e : pass) {
            if (e->removed) continue;
            e->handler(args...);
        }
    }
    void operator()(Args... args) { raise(std::forward<Args>(args)...); }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() {
        for (auto& e : _entries) e->removed = true;
        _entries.clear();
    }

private:
    struct Entry {
        EventToken token = 0;
        detail::HandlerIdentity identity;
        Handler handler;
        bool removed = false;
    };

    EventToken append(Handler handler, detail::HandlerIdentity identity) {
        if (!handler) return 0;
        auto entry = std::make_shared<Entry>();
        entry->token = detail::nextEventToken();
        entry->identity = identity;
        entry->handler = std::move(handler);
        _entries.push_back(entry);
        return entry->token;
    }

    bool removeIdentity(const detail::HandlerIdentity& identity) {
        return removeFirst([&identity](const Entry& e) { return e.identity.known && e.identity == identity; });
    }

    template <class Match>
    bool removeFirst(Match match) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (match(**it)) {
                (*it)->removed = true;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace Blendora::Core::Utils
