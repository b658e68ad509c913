/*
 * Switches the building drawer and keeps three things in step with its state: the drawer object's
 * active flag, the bottom fraction given to the camera and the button's caption. Clicks, calls
 * from code and enabling all go through SetOpen(), which records the state first because
 * updateLabel() picks its key from it. awake() has to come before that, since it turns the
 * configured pointers into the handles used here.
 */
#include "mall/drawer/MallBuildingsDrawerToggle.h"

#include <algorithm>

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/log/Log.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallLanguageListener.h"

namespace Drevikon::Mall::UI {

void MallBuildingsDrawerToggle::awake() {
    _drawer = _fields.drawer ? _fields.drawer->handle() : engine::Handle<engine::GameObject>{};
    _toggleButton = _fields.toggleButton ? _fields.toggleButton->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>{};
    _camera = _fields.cameraController ? _fields.cameraController->handleAs<CameraControl::MallCameraController>()
                                       : engine::Handle<CameraControl::MallCameraController>{};
    _toggleLabel = _fields.toggleLabel ? _fields.toggleLabel->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>{};
    if (!_drawer.lock())
        engine::Log::error("[MallDrawerToggle] '_drawer' no asignado: el boton no tendra nada que alternar.");
    auto* button = _toggleButton.lock();
    if (!button) {
        engine::Log::warning("[MallDrawerToggle] '_toggleButton' no asignado. El drawer solo podra alternarse por codigo.");
        return;
    }
    // A second listener would make one click toggle twice and leave the drawer as it was, so a
    // former one is removed first.
    if (_clickListener >= 0) button->onClick().removeListener(_clickListener);
    _clickListener = button->onClick().addListener([this] { ToggleDrawer(); });
}

void MallBuildingsDrawerToggle::onEnable() {
    // Kept while hidden: the label is written again in the new language either way.
    if (_languageSubscription.Size() == 0) _languageSubscription += ListenToLanguageChanges([this] { updateLabel(); });
    SetOpen(!_fields.startClosed);
}

void MallBuildingsDrawerToggle::onDestroy() {
    _languageSubscription.Clear();
    // The listener captures this, so it must go before the component does; the button may outlive
    // it.
    if (auto* button = _toggleButton.lock(); button && _clickListener >= 0) button->onClick().removeListener(_clickListener);
    _clickListener = -1;
}

void MallBuildingsDrawerToggle::SetOpen(bool open) {
    _isOpen = open;
    if (auto* drawer = _drawer.lock(); drawer && drawer->activeSelf() != open) drawer->setActive(open);
    // Closing passes 0, so no part of the screen height counts as covered any more.
    if (auto* camera = _camera.lock()) camera->SetBottomUiFraction(open ? _fields.openBottomUiFraction : 0.0f);
    updateLabel();
    OnDrawerToggled(open);
}

void MallBuildingsDrawerToggle::updateLabel() {
    const std::string& key = _isOpen ? _fields.closeLabelKey : _fields.openLabelKey;
    // An empty key leaves both the label's text and _labelKey as they were.
    if (key.empty()) return;
    _labelKey = key;
    auto* label = _toggleLabel.lock();
    if (!label) return;
    auto* localization = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>();
    label->setText(localization ? localization->Get(key) : key);
}

}  // namespace Drevikon::Mall::UI
