#pragma once
// The selected element's name and description; shown for every element.
#include "board/panels/InfoPanel/ElementInfo.h"

namespace engine::ui {
class Label;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementCommonInfo final : public ElementInfo {
public:
    ElementCommonInfo(engine::ui::Label* nameLabel, engine::ui::Label* descriptionLabel);
    Enums::ElementActionType ActionType() const override { return Enums::ElementActionType::Common; }

protected:
    bool OnTrySetup() override;

private:
    // Template data:
    engine::Handle<engine::ui::Label> _nameLabel;
    engine::Handle<engine::ui::Label> _descriptionLabel;
};

}  // namespace Blendora::Game::UI::InfoPanel
