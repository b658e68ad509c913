/*
 * Draws the level number and moves the experience bar between two fractions. Profile changes
 * arrive through the handlers set in OnApplyModel; an experience change only stores the
 * animation's end points, and update then moves the bar frame by frame. Fractions are measured
 * against _nextExperience, so the owner sets a new requirement before asking for a redraw.
 */
#include "board/hud/ProgressComponent.h"

#include <string>

#include "board/services/progress/UserProgressDisplay.h"
#include "board/services/user/UserServiceModel.h"
#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "core/windows/IWindowSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::HUD {

namespace {
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
}  // namespace

ProgressComponent::ProgressComponent(engine::ui::Label* levelLabel, engine::ui::Image* progressFill,
                                     engine::GameObject* giftContainer, engine::ui::Button* progressButton)
    : _levelLabel(handleOf(levelLabel)),
      _progressFill(handleOf(progressFill)),
      _giftContainer(giftContainer ? giftContainer->handle() : engine::Handle<engine::GameObject>()),
      _progressButton(handleOf(progressButton)) {}

void ProgressComponent::UpdateProgress() {
    // Leaves _animate alone, so a running animation draws over this value at the next update.
    if (auto* model = UserModel()) ShowFill(FractionOf(model->Experience().Value()));
}

void ProgressComponent::SetProgress(std::int32_t prev, std::int32_t current, bool animated) {
    if (!animated) {
        ShowFill(FractionOf(current));
        return;
    }
    // Kept as fractions, so a later change of requirement does not move the end point. With a
    // requirement of 200, going from 50 to 100 starts at 0.25, ends at 0.5 and takes a quarter of
    // a second.
    _tempProgress = _prevProgress = FractionOf(prev);
    _nextProgress = FractionOf(current);
    _animate = true;
}

void ProgressComponent::OnApplyModel(Services::UserServiceModel& model) {
    if (_levelToken) model.Level().Unsubscribe(_levelToken);
    if (_experienceToken) model.Experience().Unsubscribe(_experienceToken);
    _levelToken = model.Level().Subscribe(
        Core::Utils::Bindable<std::int32_t>::ToHandler([this](const std::int32_t& v) { OnLevelChanged(v); }), true);
    // The handler takes both values because the animation needs the old one as its starting point.
    _experienceToken = model.Experience().Subscribe(
        Core::Utils::Bindable<std::int32_t>::FromToHandler(
            [this](const std::int32_t& from, const std::int32_t& to) { OnExperienceChanged(from, to); }),
        true);
}

void ProgressComponent::start() {
    HudPanelBase::start();
    if (auto* button = _progressButton.lock())
        _buttonListener = button->onClick().addListener([this] { OnProgressClick(); });
}

void ProgressComponent::update() {
    if (!_animate) return;
    _tempProgress += engine::Time::deltaTime();
    // Ends on the exact target instead of the overshoot: with a target of 0.5, a step from 0.49 to
    // 0.51 draws 0.5.
    if (_nextProgress <= _tempProgress) {
        ShowFill(_nextProgress);
        _tempProgress = 0.0f;
        _animate = false;
    } else {
        ShowFill(_tempProgress);
    }
}

void ProgressComponent::onDestroy() {
    // The button may be destroyed before this panel, so its listener is removed only while the
    // handle still locks.
    if (auto* button = _progressButton.lock(); button && _buttonListener)
        button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
    if (auto* model = LiveUserModel()) {
        if (_levelToken) model->Level().Unsubscribe(_levelToken);
        if (_experienceToken) model->Experience().Unsubscribe(_experienceToken);
    }
    _levelToken = _experienceToken = 0;
}

float ProgressComponent::FractionOf(std::int32_t experience) const {
    return Windows::UserProgress::UserProgressDisplay::FillOf(experience, _nextExperience);
}

void ProgressComponent::ShowFill(float fraction) {
    if (auto* fill = _progressFill.lock()) fill->setFillAmount(fraction);
}

void ProgressComponent::OnLevelChanged(const std::int32_t& level) {
    if (auto* label = _levelLabel.lock()) label->setText(std::to_string(level));
}

void ProgressComponent::OnExperienceChanged(const std::int32_t& oldValue, const std::int32_t& newValue) {
    SetProgress(oldValue, newValue, true);
}

void ProgressComponent::OnProgressClick() {
    // The window system is null until Initialize, so a click before the game has loaded does
    // nothing.
    if (_windowSystem) _windowSystem->OpenWindow<Windows::UserProgress::UserInfoPresenter>(false, true);
}

}  // namespace Blendora::Game::HUD
