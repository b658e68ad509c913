#include "shell/navigation/ShellFeedback.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/notifications/FeatureSoonBadge.h"

namespace Drevikon::UI {

// The tab sound comes with the audio manager; until it is there a switch is silent.
void ShellFeedback::PlayTabSwitch() {}

void ShellFeedback::PlayButtonClick() { ButtonClickSound::Play(); }

void ShellFeedback::ShowToast(const std::string& message) {
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(message);
}

void ShellFeedback::AttachSoonBadge(engine::ui::Button& button, const std::string& toast) {
    FeatureSoonBadge::Attach(&button.gameObject(), toast);
}

}  // namespace Drevikon::UI
