/*
 * Writes one set of progress values to two labels and a bar, leaving the texts and the fill amount
 * to UserProgressDisplay.
 */
#include "board/windows/UserProgress/UserProgressComponent.h"

#include "board/services/progress/UserProgressDisplay.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::UserProgress {

namespace {
// A null widget becomes an empty handle, so the block can be built without some of its parts.
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
}  // namespace

UserProgressComponent::UserProgressComponent(engine::ui::Label* levelLabel, engine::ui::Label* progressLabel,
                                             engine::ui::Image* progressFill)
    : _levelLabel(handleOf(levelLabel)), _progressLabel(handleOf(progressLabel)), _progressFill(handleOf(progressFill)) {}

// The values are turned into display form once, then each widget is updated on its own, so a
// missing one does not hold back the others.
void UserProgressComponent::UpdateProgress(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp) {
    const auto display = UserProgressDisplay::Make(level, currentExp, nextExp);
    if (auto* label = _levelLabel.lock()) label->setText(display.LevelText);
    if (auto* label = _progressLabel.lock()) label->setText(display.ProgressText);
    if (auto* fill = _progressFill.lock()) fill->setFillAmount(display.Fill);
}

}  // namespace Blendora::Game::Windows::UserProgress
