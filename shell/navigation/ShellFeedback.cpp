/*
 * Passes each call on to the sound, HUD or badge class that does the work, keeping no state here.
 */
#include "shell/navigation/ShellFeedback.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/notifications/FeatureSoonBadge.h"

namespace Drevikon::UI {

void ShellFeedback::BindTabSwitch(std::function<void()> play) { TabSwitchSound::Bind(std::move(play)); }

void ShellFeedback::UnbindTabSwitch() { TabSwitchSound::Unbind(); }

// Silent while no audio manager is bound.
void ShellFeedback::PlayTabSwitch() { TabSwitchSound::Play(); }

void ShellFeedback::PlayButtonClick() { ButtonClickSound::Play(); }

void ShellFeedback::ShowToast(const std::string& message) {
    // Looked up anew on each call: a message sent while there is no HUD is dropped, not queued.
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(message);
}

void ShellFeedback::AttachSoonBadge(engine::ui::Button& button, const std::string& toast) {
    // The badge is attached to the button's own game object.
    FeatureSoonBadge::Attach(&button.gameObject(), toast);
}

}  // namespace Drevikon::UI
