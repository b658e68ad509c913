/*
 * Passes button taps and progress values between the presenter and the widgets, which it reaches
 * through handles locked at each use, so a widget that has gone is skipped.
 */
#include "board/windows/UserProgress/UserInfoWindow.h"

#include "board/windows/UserProgress/UserProgressComponent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Game::Windows::UserProgress {

namespace {
// Turns a possibly null part into a handle; null gives an empty one.
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
}  // namespace

UserInfoWindow::UserInfoWindow(const Parts& parts)
    : _levelUpButton(handleOf(parts.LevelUpButton)),
      _prizesContainer(handleOf(parts.PrizesContainer)),
      _userProgress(handleOf(parts.UserProgress)) {}

void UserInfoWindow::Close() {
    Unhook();
    WindowBase::Close();
}

void UserInfoWindow::OnOpenFinished() {
    // Drops an earlier listener first, so a second call cannot make one tap raise the event twice.
    Unhook();
    if (auto* button = _levelUpButton.lock()) _buttonListener = button->onClick().addListener([this] { LevelUpEvent.raise(); });
    WindowBase::OnOpenFinished();
}

void UserInfoWindow::EnableLevelUpButton(bool enabled) {
    if (auto* button = _levelUpButton.lock()) button->setInteractable(enabled);
}

void UserInfoWindow::UpdateProgress(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp) {
    if (auto* progress = _userProgress.lock()) progress->UpdateProgress(level, currentExp, nextExp);
}

void UserInfoWindow::onDestroy() {
    Unhook();
    WindowBase::onDestroy();
}

// Can be called repeatedly: Close and onDestroy both come here, and the zeroed token makes the
// later call do nothing.
void UserInfoWindow::Unhook() {
    if (auto* button = _levelUpButton.lock(); button && _buttonListener) button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
}

}  // namespace Blendora::Game::Windows::UserProgress
