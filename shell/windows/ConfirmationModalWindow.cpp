/*
 * A request travels through this dialog in three steps. ShowConfirmation stores the two callbacks
 * and the texts and opens the window, a button click hands one callback to Finish, and Finish
 * empties the request, closes the window and runs the callback. The instance slot is set on waking
 * and released on destruction.
 */
#include "shell/windows/ConfirmationModalWindow.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI::Windows {

namespace {

// Returns a reference to the pointer, so awake and onDestroy can assign through it. It is null
// until a dialog wakes.
ConfirmationModalWindow*& instanceSlot() {
    static ConfirmationModalWindow* instance = nullptr;
    return instance;
}

}  // namespace

ConfirmationModalWindow::ConfirmationModalWindow(const Parts& parts)
    : titleText(engine::handleTo(parts.TitleText)),
      messageText(engine::handleTo(parts.MessageText)),
      confirmButtonText(engine::handleTo(parts.ConfirmButtonText)),
      confirmButton(engine::handleTo(parts.ConfirmButton)),
      cancelButton(engine::handleTo(parts.CancelButton)) {}

ConfirmationModalWindow* ConfirmationModalWindow::Instance() { return instanceSlot(); }

void ConfirmationModalWindow::awake() {
    BaseModalWindow::awake();
    instanceSlot() = this;
    // The listeners hold a handle instead of this, so a click that comes after the window is gone
    // finds nothing to lock and does nothing.
    auto self = handleAs<ConfirmationModalWindow>();
    if (auto* button = confirmButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->OnConfirmClicked();
        });
    if (auto* button = cancelButton.lock())
        button->onClick().addListener([self] {
            if (auto* window = self.lock()) window->OnCancelClicked();
        });
}

void ConfirmationModalWindow::onDestroy() {
    BaseModalWindow::onDestroy();
    // Cleared only by its current holder: if A wakes, then B, destroying A leaves B as the
    // instance.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

void ConfirmationModalWindow::ShowConfirmation(const std::string& title, const std::string& message,
                                               const std::string& confirmLabel, std::function<void()> onConfirm,
                                               std::function<void()> onCancel) {
    _onConfirmAction = std::move(onConfirm);
    _onCancelAction = std::move(onCancel);
    if (auto* label = titleText.lock()) label->setText(title);
    if (auto* label = messageText.lock()) label->setText(message);
    if (auto* label = confirmButtonText.lock()) label->setText(confirmLabel.empty() ? DefaultConfirmLabel : confirmLabel);
    // Opening comes last, so whatever reacts to it already finds the new callbacks and texts.
    Open();
}

void ConfirmationModalWindow::OnConfirmClicked() {
    // Moved out first, because Finish empties both members before it calls anything.
    auto taken = std::move(_onConfirmAction);
    Finish(std::move(taken));
}

void ConfirmationModalWindow::OnCancelClicked() {
    auto taken = std::move(_onCancelAction);
    Finish(std::move(taken));
}

void ConfirmationModalWindow::Finish(std::function<void()> taken) {
    // A moved-from std::function has an unspecified value, so both are set to null explicitly.
    // Doing it before the call also keeps a request that the callback itself makes.
    _onConfirmAction = nullptr;
    _onCancelAction = nullptr;
    Close();
    if (taken) taken();
}

}  // namespace Drevikon::UI::Windows
