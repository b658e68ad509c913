#pragma once
// Offers opening a closed generator that is not opening yet, with how long opening takes.
#include "board/panels/InfoPanel/ElementInfo.h"

namespace engine::ui {
class Label;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementOpenInfo final : public ElementInfo {
public:
    ElementOpenInfo(engine::ui::Label* openTime, engine::ui::Button* actionButton);
    Enums::ElementActionType ActionType() const override { return Enums::ElementActionType::Open; }
    engine::ui::Label* OpenTime() const { return _openTime.lock(); }

protected:
    bool OnTrySetup() override;

private:
    // Template data (the open button is the base's action button):
    engine::Handle<engine::ui::Label> _openTime;
};

}  // namespace Blendora::Game::UI::InfoPanel
