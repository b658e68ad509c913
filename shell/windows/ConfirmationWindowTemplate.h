#pragma once
// Builds the confirmation dialog on the shell's overlay canvas: title, message, a cancel and
// a confirm button. The dialog wakes hidden and becomes ConfirmationModalWindow::Instance.
namespace Drevikon::UI::Windows {

class ConfirmationModalWindow;

struct ConfirmationWindowTemplate {
    static constexpr const char* ObjectName = "ConfirmationModalWindow";
    static ConfirmationModalWindow* Create();
};

}  // namespace Drevikon::UI::Windows
