#pragma once
// While a generator opens: the live countdown of its opening and, when skipping has a price,
// the skip button with that price.
#include "board/panels/InfoPanel/ElementInfo.h"
#include "core/utils/Bindable.h"

namespace engine::ui {
class Label;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementSpeedUpOpeningInfo final : public ElementInfo {
public:
    ElementSpeedUpOpeningInfo(engine::ui::Label* costLabel, engine::ui::Label* openingTimerLabel,
                              engine::GameObject* costTypeIcon, engine::ui::Button* skipOpeningButton);
    Enums::ElementActionType ActionType() const override { return Enums::ElementActionType::SkipOpening; }
    engine::ui::Label* CostLabel() const { return _costLabel.lock(); }
    engine::ui::Label* OpeningTimerLabel() const { return _openingTimerLabel.lock(); }
    bool Watching() const { return _remainingTime != nullptr; }

protected:
    bool OnTrySetup() override;
    void OnClear() override;
    void Destroy() override;

private:
    void StopWatching();
    void ShowTime(float seconds);

    // Template data (the skip button is the base's action button):
    engine::Handle<engine::ui::Label> _costLabel;
    engine::Handle<engine::ui::Label> _openingTimerLabel;
    engine::Handle<engine::GameObject> _costTypeIcon;
    // Not saved: the remaining opening time watched now, and the opening block that owns it
    // (held, since the generator drops the block when it opens).
    Core::Utils::Bindable<float>* _remainingTime = nullptr;
    std::shared_ptr<Core::FieldElements::IGeneratorOpenParameters> _watchedOpening;
    Core::Utils::EventToken _remainingToken = 0;
};

}  // namespace Blendora::Game::UI::InfoPanel
