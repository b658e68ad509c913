#include "shell/navigation/ShellFeedback.h"

namespace Drevikon::UI {

void ShellFeedback::PlayTabSwitch() {}

void ShellFeedback::PlayButtonClick() {}

void ShellFeedback::ShowToast(const std::string&) {}

void ShellFeedback::AttachSoonBadge(engine::ui::Button&, const std::string&) {}

}  // namespace Drevikon::UI
