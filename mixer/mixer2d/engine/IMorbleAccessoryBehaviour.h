#pragma once
// A figure's accessories as a scene sets them up: one name per type and the body's sorting
// order; when it starts it loads Cheek, Hip, Neck, Air and Ground, each sorted that many
// places above the body. Loads and unloads afterwards go through the same calls.
#include <string>

#include "mixer/mixer2d/engine/MorbleAccessoryType.h"

namespace Halvane::MorbleMixer::Engine {

class IMorbleAccessoryBehaviour {
public:
    virtual ~IMorbleAccessoryBehaviour() = default;

    // Takes the figure's body when no body skeleton was given.
    virtual void Reset() = 0;
    // Reset, then the five configured names (an empty name loads nothing).
    virtual void Start() = 0;
    // Replaces the type's accessory and sorts it at slotLayer; a name that finds nothing
    // leaves the type bare.
    virtual void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName, int slotLayer) = 0;
    virtual void Unload(MorbleAccessoryType accessoryType) = 0;
    virtual bool Has(MorbleAccessoryType accessoryType) const = 0;
};

}  // namespace Halvane::MorbleMixer::Engine
