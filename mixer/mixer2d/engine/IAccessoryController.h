#pragma once
// What a caller asks of the accessories worn by one 2D figure: equip by name, load or take
// off one type, start over. At most one accessory per type; anything that finds nothing
// (no body, blank or unsafe name, no marker bone, no resource) loads nothing, and the type's
// previous accessory is gone by then.
#include <string>

#include "mixer/mixer2d/engine/MorbleAccessoryType.h"

namespace Halvane::MorbleMixer::Engine {

class IAccessoryController {
public:
    virtual ~IAccessoryController() = default;

    // Starts over and gives each accessory loaded from now on that skeleton scale.
    virtual void Init(float scale) = 0;
    // Takes every accessory off.
    virtual void Reset() = 0;
    // The type is the name's part before its first digit, in any letter case ("hip03").
    virtual void Equip(const std::string& accessoryName) = 0;
    virtual void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName) = 0;
    virtual void Unload(MorbleAccessoryType accessoryType) = 0;
    virtual bool Has(MorbleAccessoryType accessoryType) const = 0;
};

}  // namespace Halvane::MorbleMixer::Engine
