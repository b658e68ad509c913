#pragma once
// Offers splitting the element into two of the previous tier, with the price in splitters and
// how many splitters the player owns. The count may change on the start-up's worker thread,
// so the label is always written on the main loop.
#include "board/panels/InfoPanel/ElementInfo.h"
#include "core/utils/Event.h"

namespace engine::ui {
class Label;
}
namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementSplitInfo final : public ElementInfo {
public:
    ElementSplitInfo(engine::ui::Label* costLabel, engine::ui::Label* splittersAmountLabel,
                     engine::ui::Button* actionButton);
    Enums::ElementActionType ActionType() const override { return Enums::ElementActionType::Split; }
    engine::ui::Label* CostLabel() const { return _costLabel.lock(); }
    engine::ui::Label* SplittersAmountLabel() const { return _splittersAmountLabel.lock(); }

protected:
    bool OnTrySetup() override;
    void OnStart() override;
    void Destroy() override;

private:
    void WatchSplitters();

    // Template data (the action button is the base's):
    engine::Handle<engine::ui::Label> _costLabel;
    engine::Handle<engine::ui::Label> _splittersAmountLabel;
    // From the container, once:
    Services::UserServiceModel* _userServiceModel = nullptr;
    Core::Utils::EventToken _splittersToken = 0;
};

}  // namespace Blendora::Game::UI::InfoPanel
