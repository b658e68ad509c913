#pragma once
// Accessory skeletons on a figure drawn on a canvas: each a skeleton graphic object under this
// component's object, kept on the body's marker bone ("@body-" + type) by an interface bone
// follower and drawn with the accessory's "_Material" resource when it has one (else with its
// atlas page's). Accessories take the first sibling places under this object in the order
// Cheek, Hip, Neck, Air, Ground, so among them Ground draws last. Each load reads its own copy
// of the accessory's skeleton data; names reach a path only as plain names (no "/", "\" or
// ".."), and anything that finds nothing loads nothing, quietly. The combo equips nothing.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/DrawMaterial.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/IAccessoryController.h"
#include "mixer/mixer2d/genes/MorbleGenesRecords.h"

namespace Halvane::MorbleMixer::Engine {

class AccessoryGraphicController final : public engine::Component, public IAccessoryController {
public:
    void Init(float scale) override;
    void Reset() override;
    void Equip(const std::string& accessoryName) override;
    void Load(MorbleAccessoryType accessoryType, const std::string& accessoryName) override;
    void Unload(MorbleAccessoryType accessoryType) override;
    bool Has(MorbleAccessoryType accessoryType) const override { return _accessories.count(accessoryType) > 0; }
    // Takes every accessory off; the combo's accessory keys are not equipped.
    void EquipFromCombo(const MorbleCombo& adultCombo);

    // The accessory's object for the type; null when bare.
    engine::GameObject* Find(MorbleAccessoryType accessoryType) const;
    // "accessory/<type>/<name>/<name>_Material"; empty when the name may not reach a path.
    static std::string MaterialPath(MorbleAccessoryType accessoryType, const std::string& accessoryName);
    // The material a "_Material" resource names: {"shader": <a registered 2D shader>} over the
    // atlas page material's samplers. Null when the document names no registered shader.
    static std::shared_ptr<const engine::DrawMaterial> MaterialFromJson(const nlohmann::json& document,
                                                                       const std::shared_ptr<const engine::DrawMaterial>& pageMaterial);

    engine::Handle<engine::ui::SkeletonGraphic> skeletonGraphic;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void FindBody();
    void DestroyAll();
    void Order();

    float _scale = 0.001f;
    std::map<MorbleAccessoryType, engine::Handle<engine::GameObject>> _accessories;
};

}  // namespace Halvane::MorbleMixer::Engine
