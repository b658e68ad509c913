#pragma once
// The label over a building's roof: the building's friendly name and "Lv. n" of the view it
// sits on, turned each frame to the mall camera's rotation (without a camera, the mall
// camera's resting tilt). It refreshes on start, on enable and after a language change while
// enabled. Main thread only.
#include <string>
#include <string_view>

#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Label;
}
namespace Drevikon::Mall {
class MallBuildingView;
}

namespace Drevikon::Mall::UI {

class MallBuildingWorldUI final : public engine::Component {
public:
    static constexpr float RestingPitch = 60.2f;

    void Setup(engine::ui::Label* nameText, engine::ui::Label* levelText, engine::GameObject* canvas,
               MallBuildingView* buildingView);
    void UpdateUI(std::string_view buildingId, int level);
    void SetBillboard(bool enabled) { _enableBillboard = enabled; }
    // The camera whose rotation the label takes; without one the lowest-depth camera.
    void SetCamera(engine::Camera* camera);

    // The name in the player's language for the boulevard's ten buildings, which have keys;
    // the fallback for any other.
    static std::string LocalizedBuildingName(std::string_view buildingId, std::string fallback);
    static std::string GetFriendlyBuildingName(std::string_view buildingId);

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    void refresh();

    // Set in the scene:
    engine::Handle<engine::ui::Label> _buildingNameText;
    engine::Handle<engine::ui::Label> _levelText;
    engine::Handle<engine::GameObject> _worldCanvas;
    engine::Handle<MallBuildingView> _parentBuildingView;
    bool _enableBillboard = true;
    // Not saved:
    engine::Handle<engine::Camera> _mainCamera;
    Blendora::Core::Messages::Subscriptions _languageSubscription;  // while enabled
};

}  // namespace Drevikon::Mall::UI
