#pragma once
// A short message from a board widget: through the board's notification hook when the game
// has one, else the top bar's toast line, else nowhere.
#include <string>

namespace Drevikon::UI {

void ShowBoardToast(const std::string& text);

}  // namespace Drevikon::UI
