#pragma once
// The card with the language picker. The settings button of the top bar opens it.
#include "shell/windows/BaseModalWindow.h"

namespace Drevikon::UI {

class LanguageModalWindow final : public BaseModalWindow {};

}  // namespace Drevikon::UI
