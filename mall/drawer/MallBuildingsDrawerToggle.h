#pragma once
// Opens and closes the building drawer over the lower part of the mall view and tells the
// mall camera how much of the screen height the open drawer covers, so touches there do not
// move the camera. The toggle button's label offers the opposite action. Each enable closes
// the drawer again (by default). The label follows language changes. Main thread only.
#include <string>

#include "core/messages/Subscriptions.h"
#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::Mall::CameraControl {
class MallCameraController;
}

namespace Drevikon::Mall::UI {

class MallBuildingsDrawerToggle final : public engine::Component {
public:
    struct Fields {
        engine::GameObject* drawer = nullptr;
        engine::ui::Button* toggleButton = nullptr;
        CameraControl::MallCameraController* cameraController = nullptr;
        engine::ui::Label* toggleLabel = nullptr;
        std::string openLabelKey = "MALL_DRAWER_OPEN";
        std::string closeLabelKey = "MALL_DRAWER_CLOSE";
        float openBottomUiFraction = 0.52f;
        bool startClosed = true;
    };
    // Before the component wakes (as the scene sets its fields).
    void Configure(Fields fields) { _fields = std::move(fields); }

    void SetOpen(bool open);
    void ToggleDrawer() { SetOpen(!_isOpen); }
    void CloseDrawer() {
        if (_isOpen) SetOpen(false);
    }
    bool IsOpen() const { return _isOpen; }
    // The localisation key the label shows now (empty before the first SetOpen).
    const std::string& LabelKey() const { return _labelKey; }

    Blendora::Core::Utils::Event<bool> OnDrawerToggled;

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void updateLabel();

    // Set in the scene (the pointers are held as handles once awake):
    Fields _fields;
    engine::Handle<engine::GameObject> _drawer;
    engine::Handle<engine::ui::Button> _toggleButton;
    engine::Handle<CameraControl::MallCameraController> _camera;
    engine::Handle<engine::ui::Label> _toggleLabel;
    // Not saved:
    bool _isOpen = false;
    std::string _labelKey;
    int _clickListener = -1;
    Blendora::Core::Messages::Subscriptions _languageSubscription;
};

}  // namespace Drevikon::Mall::UI
