#pragma once
// The joints of a body that part models hang from. A joint is named "Root_" + rig name +
// "_JNT" (the pattern "^Root_(?<rigType>\w+)_JNT$"); the rig text is a MorbleRigType name, or
// "Weapon_R" / "Weapon_L" for the weapon joints. Any other rig text is an ordinary bone.
#include <array>
#include <optional>
#include <string_view>

#include "mixer/catalog/MorbleRigType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Halvane::MorbleMixer3D {

class MorbleAttachPoints {
public:
    static constexpr std::string_view AttachPointPattern = "^Root_(?<rigType>\\w+)_JNT$";

    // The captured rig text of a joint name, or nothing when the name does not match.
    static std::optional<std::string_view> RigText(std::string_view jointName);

    struct Joints {
        std::array<engine::Transform*, MorbleRigTypeCount> byRig{};
        engine::Transform* leftWeapon = nullptr;
        engine::Transform* rightWeapon = nullptr;
        engine::Transform* joint(MorbleRigType type) const;
    };
    // Every active object under the root (the root too), in hierarchy order; a later joint of
    // the same rig type replaces an earlier one.
    static Joints Collect(engine::GameObject& root);
};

}  // namespace Halvane::MorbleMixer3D
