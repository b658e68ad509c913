#pragma once
// The two-button dialog: a title, a message, a confirm button with its label and a cancel
// button, each with a callback (either may be missing). A new request replaces a pending
// one, whose callbacks are dropped uncalled. A click takes its callback, clears both,
// closes the dialog and then calls it, so a callback may open the dialog again. Closing
// the dialog any other way (close button, backdrop, back key) calls neither.
//
// The last dialog that woke is Instance. Main thread only.
#include <functional>
#include <string>

#include "engine/scene/Handle.h"
#include "shell/windows/BaseModalWindow.h"

namespace engine::ui {
class Label;
}

namespace Drevikon::UI::Windows {

class ConfirmationModalWindow final : public BaseModalWindow {
public:
    static constexpr const char* DefaultConfirmLabel = "Confirm";

    struct Parts {
        engine::ui::Label* TitleText = nullptr;
        engine::ui::Label* MessageText = nullptr;
        engine::ui::Label* ConfirmButtonText = nullptr;
        engine::ui::Button* ConfirmButton = nullptr;
        engine::ui::Button* CancelButton = nullptr;
    };
    explicit ConfirmationModalWindow(const Parts& parts);

    static ConfirmationModalWindow* Instance();

    void ShowConfirmation(const std::string& title, const std::string& message, const std::string& confirmLabel,
                          std::function<void()> onConfirm, std::function<void()> onCancel = {});

    // What the dialog shows (tests and the screenshots read them).
    engine::ui::Label* TitleText() const { return titleText.lock(); }
    engine::ui::Label* MessageText() const { return messageText.lock(); }
    engine::ui::Label* ConfirmButtonText() const { return confirmButtonText.lock(); }
    engine::ui::Button* ConfirmButton() const { return confirmButton.lock(); }
    engine::ui::Button* CancelButton() const { return cancelButton.lock(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    void OnConfirmClicked();
    void OnCancelClicked();
    void Finish(std::function<void()> taken);

    // Scene references:
    engine::Handle<engine::ui::Label> titleText;
    engine::Handle<engine::ui::Label> messageText;
    engine::Handle<engine::ui::Label> confirmButtonText;
    engine::Handle<engine::ui::Button> confirmButton;
    engine::Handle<engine::ui::Button> cancelButton;
    // Not saved: the pending request.
    std::function<void()> _onConfirmAction;
    std::function<void()> _onCancelAction;
};

}  // namespace Drevikon::UI::Windows
