#include "shell/navigation/ShellFeedback.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/notifications/FeatureSoonBadge.h"

namespace Drevikon::UI {

namespace {

std::function<void()>& tabSwitch() {
    static std::function<void()> play;
    return play;
}

}  // namespace

void ShellFeedback::BindTabSwitch(std::function<void()> play) { tabSwitch() = std::move(play); }

void ShellFeedback::UnbindTabSwitch() { tabSwitch() = nullptr; }

// Silent while no audio manager is bound.
void ShellFeedback::PlayTabSwitch() {
    if (tabSwitch()) tabSwitch()();
}

void ShellFeedback::PlayButtonClick() { ButtonClickSound::Play(); }

void ShellFeedback::ShowToast(const std::string& message) {
    if (auto* hud = DrevikonHudController::Instance()) hud->ShowToast(message);
}

void ShellFeedback::AttachSoonBadge(engine::ui::Button& button, const std::string& toast) {
    FeatureSoonBadge::Attach(&button.gameObject(), toast);
}

}  // namespace Drevikon::UI
