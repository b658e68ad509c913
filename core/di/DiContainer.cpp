#include "core/di/DiContainer.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace Blendora::SimpleDI {

namespace {

using Core::Utils::typeName;
using ReservedInterfaces::IUpdatable;

struct KeyedHandlers {
    std::type_index contract;
    // Insertion-ordered key map; a handful of keys at most.
    std::vector<std::pair<std::string, std::shared_ptr<DiHandler>>> byKey;

    std::shared_ptr<DiHandler>* find(std::string_view key) {
        for (auto& [k, h] : byKey)
            if (k == key) return &h;
        return nullptr;
    }
};

struct UpdatableEntry {
    IUpdatable* object;
    // Keeps a ticked service alive even when its binding is dropped.
    std::shared_ptr<void> owner;
};

struct State {
    std::vector<KeyedHandlers> types;  // registration order
    std::unordered_map<std::type_index, size_t> index;
    std::vector<UpdatableEntry> updatables;  // insertion-ordered set
    std::vector<std::shared_ptr<DiHandler>> aside;  // bindings stored under no contract
};

// Never destroyed: services left bound at process exit are not torn down in an unknown order.
State& state() {
    static State* s = new State;
    return *s;
}

KeyedHandlers* findType(std::type_index contract) {
    auto& s = state();
    auto it = s.index.find(contract);
    return it == s.index.end() ? nullptr : &s.types[it->second];
}

}  // namespace

void* detail::resolveForInjection(std::type_index contract, std::string_view key) {
    return DiContainer::Get(contract, key);
}

DiHandler& DiContainer::bind(std::type_index contract, const std::string& implementationName,
                             std::shared_ptr<DiHandler> handler, std::string_view key) {
    auto& s = state();
    KeyedHandlers* keyed = findType(contract);
    if (keyed && keyed->find(key))
        throw DiException("Container already has dependency with key '" + std::string(key) +
                          "': " + typeName(contract) + " -> " + implementationName);
    if (!keyed) {
        s.index.emplace(contract, s.types.size());
        s.types.push_back(KeyedHandlers{contract, {}});
        keyed = &s.types.back();
    }
    keyed->byKey.emplace_back(std::string(key), std::move(handler));
    return *keyed->byKey.back().second;
}

DiHandler& DiContainer::keepAside(std::shared_ptr<DiHandler> handler) {
    auto& aside = state().aside;
    aside.push_back(std::move(handler));
    return *aside.back();
}

void* DiContainer::Get(std::type_index contract, std::string_view key) {
    KeyedHandlers* keyed = findType(contract);
    std::shared_ptr<DiHandler>* found = keyed ? keyed->find(key) : nullptr;
    if (!found) {
        engine::Log::error("[DiContainer] Bindings for " + typeName(contract) + " were not found");
        return nullptr;
    }
    // Held here: setup may register more bindings and move the tables.
    std::shared_ptr<DiHandler> handler = *found;
    handler->Setup();
    return handler->As(contract);
}

bool DiContainer::Has(std::type_index contract, std::string_view key) {
    KeyedHandlers* keyed = findType(contract);
    return keyed && keyed->find(key);
}

void DiContainer::Drop(std::type_index contract, std::string_view key) {
    KeyedHandlers* keyed = findType(contract);
    if (!keyed) {
        engine::Log::warning("[DiContainer] Binding for " + typeName(contract) + " was not found");
        return;
    }
    auto& byKey = keyed->byKey;
    auto it = std::find_if(byKey.begin(), byKey.end(), [key](auto& entry) { return entry.first == key; });
    if (it == byKey.end()) return;
    std::shared_ptr<DiHandler> dropped = std::move(it->second);
    byKey.erase(it);
    // Released after the table is consistent again: a destructor may look things up.
    dropped.reset();
}

void DiContainer::Clear() {
    auto& s = state();
    // Moved out first, so destructors that reach the container see it empty.
    std::vector<KeyedHandlers> types = std::move(s.types);
    std::vector<UpdatableEntry> updatables = std::move(s.updatables);
    std::vector<std::shared_ptr<DiHandler>> aside = std::move(s.aside);
    s.types.clear();
    s.index.clear();
    s.updatables.clear();
    s.aside.clear();
    // Newest first, so a service goes before the ones it was given.
    while (!updatables.empty()) updatables.pop_back();
    while (!aside.empty()) aside.pop_back();
    while (!types.empty()) {
        auto& byKey = types.back().byKey;
        while (!byKey.empty()) byKey.pop_back();
        types.pop_back();
    }
}

void DiContainer::PostProcess() {
    auto& s = state();
    // Index walks: a setup may register more bindings.
    for (size_t t = 0; t < s.types.size(); ++t) {
        for (size_t k = 0; k < s.types[t].byKey.size(); ++k) {
            std::shared_ptr<DiHandler> handler = s.types[t].byKey[k].second;
            handler->Setup();
        }
    }
}

void DiContainer::Update() {
    auto& list = state().updatables;
    for (size_t i = 0; i < list.size(); ++i) {
        // Held for the call: the service may clear the container from its own Update.
        std::shared_ptr<void> keep = list[i].owner;
        list[i].object->Update();
    }
}

size_t DiContainer::UpdatableCount() { return state().updatables.size(); }

void DiContainer::AddUpdatable(IUpdatable* object, std::shared_ptr<void> owner) {
    auto& list = state().updatables;
    for (auto& e : list)
        if (e.object == object) return;
    list.push_back(UpdatableEntry{object, std::move(owner)});
}

}  // namespace Blendora::SimpleDI

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Container, "Blendora::SimpleDI::DiContainer", &Blendora::SimpleDI::DiContainer::Clear);
}  // namespace
