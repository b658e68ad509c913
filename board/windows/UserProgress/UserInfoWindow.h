#pragma once
// The level-up window's view: the progress block, the prizes of the current level and the
// level-up button, whose taps reach LevelUpEvent only between the end of the opening
// transition and the start of the closing one.
#include <cstdint>

#include "core/utils/Event.h"
#include "core/windows/windows/WindowBase.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui

namespace Blendora::Game::Windows::UserProgress {

class UserProgressComponent;

class UserInfoWindow final : public Core::WindowSystem::Windows::WindowBase {
public:
    struct Parts {
        engine::ui::Button* LevelUpButton = nullptr;
        engine::ui::RectTransform* PrizesContainer = nullptr;
        UserProgressComponent* UserProgress = nullptr;
    };

    UserInfoWindow() = default;
    explicit UserInfoWindow(const Parts& parts);

    void Close() override;
    void OnOpenFinished() override;

    void EnableLevelUpButton(bool enabled);
    void UpdateProgress(std::int32_t level, std::int32_t currentExp, std::int32_t nextExp);
    engine::ui::RectTransform* PrizesContainer() const { return _prizesContainer.lock(); }
    engine::ui::Button* LevelUpButton() const { return _levelUpButton.lock(); }
    UserProgressComponent* UserProgress() const { return _userProgress.lock(); }

    // The presenter attaches its level-up handler here.
    Core::Utils::Event<> LevelUpEvent;

protected:
    void onDestroy() override;

private:
    void Unhook();

    // Template data:
    engine::Handle<engine::ui::Button> _levelUpButton;
    engine::Handle<engine::ui::RectTransform> _prizesContainer;
    engine::Handle<UserProgressComponent> _userProgress;
    // Not saved:
    int _buttonListener = 0;
};

}  // namespace Blendora::Game::Windows::UserProgress
