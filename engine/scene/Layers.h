#pragma once
// Names of the 32 render layers a scene object can sit on (GameObject::layer) and that a
// camera's culling mask selects. Layer 0 is "Default" and layer 5 "UI" from the start; the
// game names the others it uses. One table per process; tests reset it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;

    // Gives a layer a name; false (logged) for an index outside 0..31 or a name another
    // layer already has.
    static bool define(int layer, std::string name);
    // The layer with that name; -1 when none has it.
    static int nameToLayer(std::string_view name);
    // The name of a layer; empty when it has none.
    static std::string layerToName(int layer);
    // The bits of the named layers; unknown names add nothing.
    static uint32_t mask(std::initializer_list<std::string_view> names);

    // Back to "Default" and "UI" only (tests).
    static void reset();
};

}  // namespace engine
