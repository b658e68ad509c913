/*
 * Declares a component that refers to its widgets by handle, so their lifetime stays with the
 * scene.
 */
#pragma once
// The level-up window's progress block: the level, "current/required" and the bar.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Image;
class Label;
}  // namespace engine::ui

namespace Blendora::Game::Windows::UserProgress {

class UserProgressComponent final : public engine::Component {
public:
    // Null is accepted for a widget and leaves its handle empty.
    UserProgressComponent(engine::ui::Label* levelLabel, engine::ui::Label* progressLabel,
                          engine::ui::Image* progressFill);

    // Replaces what is shown in full; no earlier values are kept here to compare with or animate
    // from.
    void UpdateProgress(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp);

    // The getters lock the handle at each call, so callers must allow for null.
    engine::ui::Label* LevelLabel() const { return _levelLabel.lock(); }
    engine::ui::Label* ProgressLabel() const { return _progressLabel.lock(); }
    engine::ui::Image* ProgressFill() const { return _progressFill.lock(); }

private:
    // Template data:
    engine::Handle<engine::ui::Label> _levelLabel;
    engine::Handle<engine::ui::Label> _progressLabel;
    engine::Handle<engine::ui::Image> _progressFill;
};

}  // namespace Blendora::Game::Windows::UserProgress
