#pragma once
// The level panel: the level number and the experience bar. The bar follows experience
// changes by rising at one whole bar per second of scaled time (a fall shows its end value
// at the next frame); the progress button opens the level-up window. The bar's fill is a
// fraction of the current level's requirement and is never not-a-number, even when the
// requirement is 0.
#include <cstdint>

#include "board/hud/HudPanelBase.h"
#include "core/utils/Event.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui
namespace engine {
class GameObject;
}
namespace Blendora::Core::WindowSystem {
class IWindowSystem;
}

namespace Blendora::Game::HUD {

class ProgressComponent final : public HudPanelBase {
public:
    ProgressComponent() = default;
    ProgressComponent(engine::ui::Label* levelLabel, engine::ui::Image* progressFill,
                      engine::GameObject* giftContainer, engine::ui::Button* progressButton);

    Enums::HudPanelType Type() const override { return Enums::HudPanelType::UserProgress; }

    void Initialize(Core::WindowSystem::IWindowSystem* windowSystem) { _windowSystem = windowSystem; }
    void SetMaxProgress(std::int32_t nextExperience) { _nextExperience = nextExperience; }
    // Shows Experience over the requirement at once.
    void UpdateProgress();
    // At once, or animated from prev to current; an animation already running is not stopped.
    void SetProgress(std::int32_t prev, std::int32_t current, bool animated);

    std::int32_t NextExperience() const { return _nextExperience; }
    bool Animating() const { return _animate; }
    engine::ui::Image* ProgressFill() const { return _progressFill.lock(); }
    engine::ui::Label* LevelLabel() const { return _levelLabel.lock(); }

protected:
    void OnApplyModel(Services::UserServiceModel& model) override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    float FractionOf(std::int32_t experience) const;
    void ShowFill(float fraction);
    void OnLevelChanged(const std::int32_t& level);
    void OnExperienceChanged(const std::int32_t& oldValue, const std::int32_t& newValue);
    void OnProgressClick();

    // Template data:
    engine::Handle<engine::ui::Label> _levelLabel;
    engine::Handle<engine::ui::Image> _progressFill;
    engine::Handle<engine::GameObject> _giftContainer;  // nothing reads it
    engine::Handle<engine::ui::Button> _progressButton;
    // Not saved:
    std::int32_t _nextExperience = 100;
    float _prevProgress = 0.0f;
    float _nextProgress = 0.0f;
    float _tempProgress = 0.0f;
    bool _animate = false;
    Core::WindowSystem::IWindowSystem* _windowSystem = nullptr;
    int _buttonListener = 0;
    Core::Utils::EventToken _levelToken = 0;
    Core::Utils::EventToken _experienceToken = 0;
};

}  // namespace Blendora::Game::HUD
