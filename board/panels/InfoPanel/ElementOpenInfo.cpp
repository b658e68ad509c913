/*
 * Shows itself only for an unblocked generator whose opening block exists but is not counting yet,
 * and writes the configured opening time in compact form.
 */
#include "board/panels/InfoPanel/ElementOpenInfo.h"

#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "core/helpers/TimeExtensions.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementOpenInfo::ElementOpenInfo(engine::ui::Label* openTime, engine::ui::Button* actionButton)
    : ElementInfo(actionButton), _openTime(handleOf(openTime)) {}

bool ElementOpenInfo::OnTrySetup() {
    const auto& element = SelectedElement();
    const auto* config = ConfigOf(element);
    if (!config || !IsGenerator(element) || IsBlocked(element)) return false;
    const auto& opening = element->GeneratorOpenParameters();
    // No block means the generator is already open; a running one belongs to the skip-opening
    // sub-panel, so the two do not accept the same state.
    if (!opening || opening->IsOpening()) return false;
    Show();
    if (auto* label = _openTime.lock())
        label->setText(Core::Helpers::TimeExtensions::FormatTimeCompact(
            static_cast<std::int64_t>(config->GeneratorSettings.OpenTime)));
    return true;
}

}  // namespace Blendora::Game::UI::InfoPanel
