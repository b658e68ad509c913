#pragma once
// The small panel a roster card's info button opens: level and class, the raw materials the
// Morble's parts would extract, its lucky chance and how many tools it wears. It stays open
// until its close button or the backdrop is tapped.
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "roster/model/MorbleModel.h"

namespace engine::ui {
class Label;
}

namespace Drevikon::Vozerud::UI {

class MorbleQuickInfoTooltipUI final : public engine::Component {
public:
    static MorbleQuickInfoTooltipUI* Instance();
    // Builds the tooltip (hidden) over the parent.
    static MorbleQuickInfoTooltipUI& BuildInto(engine::GameObject& parent);

    void ShowTooltip(const Model::MorbleModelPtr& morble);
    void Close();
    bool IsShown() const;

    engine::Handle<engine::ui::Label> morbleNameText, vozeruDubtitleText, resourcesContentText, luckyChanceText, equipmentStatusText;

protected:
    void onDestroy() override;
};

}  // namespace Drevikon::Vozerud::UI
