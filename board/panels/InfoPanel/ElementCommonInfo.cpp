/*
 * Copies the element's info texts into two labels and never declines the setup; a label that is
 * absent is skipped.
 */
#include "board/panels/InfoPanel/ElementCommonInfo.h"

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementCommonInfo::ElementCommonInfo(engine::ui::Label* nameLabel, engine::ui::Label* descriptionLabel)
    : _nameLabel(handleOf(nameLabel)), _descriptionLabel(handleOf(descriptionLabel)) {}

bool ElementCommonInfo::OnTrySetup() {
    // Needs no null check: TrySetup calls this only when the element and its info parameters
    // exist.
    const auto& info = SelectedElement()->InfoParameters();
    Show();
    if (auto* label = _nameLabel.lock()) label->setText(info->Name());
    if (auto* label = _descriptionLabel.lock()) label->setText(info->Description());
    return true;
}

}  // namespace Blendora::Game::UI::InfoPanel
