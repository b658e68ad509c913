/*
 * Gives windows a common open and close cycle and keeps a shared list of the open ones in opening
 * order. Open activates the object, lists it, makes it visible and then raises its event; Close
 * undoes this and raises its own event if the window was open. CloseTopmostModal walks the list
 * from the end, and destruction removes the window's entry.
 */
#include "shell/windows/BaseModalWindow.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Drevikon::UI {

std::vector<engine::Handle<BaseModalWindow>>& BaseModalWindow::OpenList() {
    static std::vector<engine::Handle<BaseModalWindow>> list;
    return list;
}

// These setters store a handle and attach nothing; awake adds the click listeners, so the buttons
// have to be set before it runs.
void BaseModalWindow::SetCloseButton(engine::ui::Button* button) { closeButton = engine::handleTo(button); }
void BaseModalWindow::SetBackdropButton(engine::ui::Button* button) { backdropButton = engine::handleTo(button); }
void BaseModalWindow::SetCanvasGroup(engine::ui::CanvasGroup* group) { canvasGroup = engine::handleTo(group); }
void BaseModalWindow::SetContentTransform(engine::ui::RectTransform* rect) { contentTransform = engine::handleTo(rect); }

std::string BaseModalWindow::WindowId() const { return windowId.empty() ? gameObject().name() : windowId; }

void BaseModalWindow::awake() {
    // Parts set beforehand are kept; the object's own components fill the gaps.
    if (!canvasGroup) canvasGroup = engine::handleTo(gameObject().get<engine::ui::CanvasGroup>());
    if (!contentTransform) contentTransform = engine::handleTo(gameObject().get<engine::ui::RectTransform>());
    // The virtual Close, so a subclass's own closing runs for these too.
    auto self = handleAs<BaseModalWindow>();
    // The listener holds a handle, not this, because a button may outlive the window it closes.
    auto close = [self] {
        if (auto* window = self.lock()) window->Close();
    };
    if (auto* button = closeButton.lock()) button->onClick().addListener(close);
    if (auto* button = backdropButton.lock()) button->onClick().addListener(close);
}

void BaseModalWindow::onDestroy() {
    // Entries of other windows that died are swept out as well.
    std::erase_if(OpenList(), [this](const auto& entry) { return entry.refersTo(this) || !entry.alive(); });
}

void BaseModalWindow::Show(bool visible) {
    if (auto* group = canvasGroup.lock()) {
        group->setAlpha(visible ? 1.f : 0.f);
        group->setInteractable(visible);
        group->setBlocksRaycasts(visible);
    }
}

void BaseModalWindow::Open() {
    gameObject().setActive(true);
    _isOpen = true;
    auto& list = OpenList();
    // Opening an open window again adds no second entry and keeps its old place in the order, but
    // the events below are raised again.
    if (std::none_of(list.begin(), list.end(), [this](const auto& entry) { return entry.refersTo(this); }))
        list.push_back(handleAs<BaseModalWindow>());
    Show(true);
    OnOpened.raise(*this);
    OnWindowOpened();
}

void BaseModalWindow::Close() {
    // Remembered before the flag is cleared, since the test further down needs the earlier state.
    const bool wasOpen = _isOpen;
    _isOpen = false;
    std::erase_if(OpenList(), [this](const auto& entry) { return entry.refersTo(this); });
    Show(false);
    gameObject().setActive(false);
    // A second close (the back key after the close button, say) only hides.
    if (!wasOpen) return;
    // Listeners run after the window has left the list and been deactivated, so they can open
    // another window or query the list and find this one gone.
    OnClosed.raise(*this);
    OnWindowClosed();
}

bool BaseModalWindow::CloseTopmostModal() {
    // A copy: closing changes the list.
    const auto list = OpenList();
    // From the back, as the latest opened stands last: with A opened and then B, the first call
    // closes B and the next one A. Dead or already closed entries are passed over, and false means
    // nothing was left to close.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* window = it->lock();
        if (!window || window->destroyed() || !window->IsOpen()) continue;
        window->Close();
        return true;
    }
    return false;
}

std::vector<BaseModalWindow*> BaseModalWindow::OpenModals() {
    std::vector<BaseModalWindow*> out;
    for (const auto& entry : OpenList())
        if (auto* window = entry.lock()) out.push_back(window);
    return out;
}

}  // namespace Drevikon::UI
