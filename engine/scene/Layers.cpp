/*
 * Keeps one table of layer names behind a mutex and translates between names, indices and mask
 * bits. An empty slot means an unnamed layer, so define() refuses empty names and nameToLayer()
 * answers -1 for one before it can match a free slot.
 */
#include "engine/scene/Layers.h"

#include <array>
#include <mutex>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

struct Table {
    std::mutex mutex;
    std::array<std::string, Layers::Count> names;
    Table() { fill(); }
    void fill() {
        names.fill({});
        names[Layers::Default] = "Default";
        names[Layers::UI] = "UI";
    }
};

Table& table() {
    // Built on first use, so static initialisers elsewhere may name layers whatever their order.
    static Table t;
    return t;
}

}  // namespace

bool Layers::define(int layer, std::string name) {
    if (layer < 0 || layer >= Count || name.empty()) {
        Log::error("[Layers] No layer " + std::to_string(layer) + " can be named \"" + name + "\".");
        return false;
    }
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The layer itself is skipped, so giving it the name it already has succeeds.
    for (int i = 0; i < Count; ++i)
        if (i != layer && t.names[i] == name) {
            Log::error("[Layers] Layer " + std::to_string(i) + " is already named \"" + name + "\".");
            return false;
        }
    t.names[layer] = std::move(name);
    return true;
}

int Layers::nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < Count; ++i)
        if (t.names[i] == name) return i;
    return -1;
}

std::string Layers::layerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.names[layer];
}

// {"Default", "UI"} gives 1 << 0 | 1 << 5 = 33. The unsigned 1u keeps the shift for layer 31 well
// defined.
uint32_t Layers::mask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view name : names)
        if (const int layer = nameToLayer(name); layer >= 0) bits |= 1u << layer;
    return bits;
}

void Layers::reset() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.fill();
}

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::Layers", &engine::Layers::reset);
}  // namespace
