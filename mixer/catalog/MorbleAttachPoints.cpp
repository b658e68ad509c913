/*
 * Walks a body's object tree and sorts its joints by name into the slots of Joints. Collect checks
 * the root and starts CollectActive, which passes each object's name through RigText and records
 * the transform on a match before it goes on to the children. The stored pointers own nothing, so
 * they hold only while the objects live.
 */
#include "mixer/catalog/MorbleAttachPoints.h"

#include "engine/scene/GameObject.h"

namespace Halvane::MorbleMixer3D {

namespace {
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void CollectActive(engine::GameObject& object, MorbleAttachPoints::Joints& out) {
    // Returning before the children are visited leaves out the whole subtree of an inactive
    // object.
    if (!object.activeSelf()) return;
    if (const auto text = MorbleAttachPoints::RigText(object.name())) {
        if (const auto rig = ParseMorbleRigType(*text)) out.byRig[static_cast<size_t>(*rig)] = &object.transform();
        else if (*text == "Weapon_R") out.rightWeapon = &object.transform();
        else if (*text == "Weapon_L") out.leftWeapon = &object.transform();
    }
    for (const auto& child : object.children()) CollectActive(*child, out);
}
}  // namespace

std::optional<std::string_view> MorbleAttachPoints::RigText(std::string_view name) {
    constexpr std::string_view prefix = "Root_", suffix = "_JNT";
    // The + 1 asks for at least one character in the middle: "Root__JNT" has 9 characters and is
    // refused, "Root_A_JNT" gives "A".
    if (name.size() < prefix.size() + 1 + suffix.size()) return std::nullopt;
    if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    for (char c : middle)
        if (!IsWordChar(c)) return std::nullopt;
    // The view points into `name` and must not outlive it.
    return middle;
}

engine::Transform* MorbleAttachPoints::Joints::joint(MorbleRigType type) const {
    const auto i = static_cast<int32_t>(type);
    return i >= 0 && i < MorbleRigTypeCount ? byRig[static_cast<size_t>(i)] : nullptr;
}

MorbleAttachPoints::Joints MorbleAttachPoints::Collect(engine::GameObject& root) {
    Joints joints;
    // Looks at the root's ancestors too, which the activeSelf test in the walk does not see.
    if (root.activeInHierarchy()) CollectActive(root, joints);
    return joints;
}

}  // namespace Halvane::MorbleMixer3D
