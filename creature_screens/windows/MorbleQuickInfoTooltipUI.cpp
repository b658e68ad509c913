/*
 * Builds a hidden overlay with a dimmed backdrop and a centred panel, then fills its five labels
 * on demand for one Morble. BuildInto makes the parts, stores label handles in the component and
 * registers it, so it has to run before Instance can return anything. ShowTooltip takes a labour
 * summary computed from the Morble and its loadout, writes the texts and then activates the
 * object. Close merely deactivates it, so the same parts serve the next showing.
 */
#include "creature_screens/windows/MorbleQuickInfoTooltipUI.h"

#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/labour/MorbleLaborAffinityService.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using engine::formatString;

namespace {
// Does not own the tooltip. It is null until BuildInto has run and again after that tooltip is
// destroyed, so users of Instance have to check it.
MorbleQuickInfoTooltipUI* g_instance = nullptr;
}

MorbleQuickInfoTooltipUI* MorbleQuickInfoTooltipUI::Instance() { return g_instance; }

MorbleQuickInfoTooltipUI& MorbleQuickInfoTooltipUI::BuildInto(engine::GameObject& parent) {
    auto& root = ScreenParts::Box(parent, "MorbleQuickInfoTooltip", 0, 0, 1, 1);
    auto& backdrop = ScreenParts::Panel(root, "Backdrop", Color(0, 0, 0, 0.6f));
    auto& backdropButton = backdrop.gameObject().add<Button>();
    auto& panel = ScreenParts::Panel(root, "Panel", Color(0.08f, 0.11f, 0.16f, 0.98f), 0.5f, 0.5f, 0.5f, 0.5f).gameObject();
    panel.add<FitInParent>(900.0f, 700.0f, 30.0f);
    auto& name = ScreenParts::Text(panel, "MorbleNameText", "", 36, Color::white(), true, TextAnchor::MiddleLeft, 0.06f, 0.84f, 0.84f, 0.96f);
    auto& close = ScreenParts::FlatButton(panel, "CloseButton", Color(0.2f, 0.25f, 0.35f, 1), "X", 30, 0.86f, 0.85f, 0.96f, 0.96f);
    auto& subtitle = ScreenParts::Text(panel, "SubtitleText", "", 26, Color(0.8f, 0.85f, 0.92f, 1), false, TextAnchor::MiddleLeft, 0.06f,
                                       0.74f, 0.94f, 0.84f);
    auto& resources = ScreenParts::Text(panel, "ResourcesContentText", "", 24, Color::white(), false, TextAnchor::UpperLeft, 0.06f, 0.3f,
                                        0.94f, 0.72f);
    auto& lucky = ScreenParts::Text(panel, "LuckyChanceText", "", 24, Color(1, 0.85f, 0.4f, 1), false, TextAnchor::MiddleLeft, 0.06f, 0.16f,
                                    0.94f, 0.28f);
    auto& equipment = ScreenParts::Text(panel, "EquipmentStatusText", "", 24, Color(0.75f, 0.95f, 0.75f, 1), false, TextAnchor::MiddleLeft,
                                        0.06f, 0.04f, 0.94f, 0.16f);
    auto& tooltip = root.add<MorbleQuickInfoTooltipUI>();
    tooltip.morbleNameText = name.handleAs<Label>();
    tooltip.vozeruDubtitleText = subtitle.handleAs<Label>();
    tooltip.resourcesContentText = resources.handleAs<Label>();
    tooltip.luckyChanceText = lucky.handleAs<Label>();
    tooltip.equipmentStatusText = equipment.handleAs<Label>();
    // Both listeners hold the tooltip by reference; their buttons sit under the same root object
    // as the component they call.
    backdropButton.onClick().addListener([&tooltip] { tooltip.Close(); });
    close.onClick().addListener([&tooltip] { tooltip.Close(); });
    g_instance = &tooltip;
    root.setActive(false);
    return tooltip;
}

void MorbleQuickInfoTooltipUI::onDestroy() {
    // A second BuildInto replaces the pointer, so an older tooltip must not wipe the newer
    // registration when it goes.
    if (g_instance == this) g_instance = nullptr;
}

bool MorbleQuickInfoTooltipUI::IsShown() const { return gameObject().activeSelf(); }
void MorbleQuickInfoTooltipUI::Close() { gameObject().setActive(false); }

// A null Morble leaves the tooltip as it was, shown or hidden. Otherwise the summary is computed
// afresh on each call, so nothing is carried over from the Morble shown before.
void MorbleQuickInfoTooltipUI::ShowTooltip(const Model::MorbleModelPtr& morble) {
    if (!morble) return;
    auto* roster = Services::MorbleInventoryService::Instance();
    auto loadout = roster ? roster->GetLoadout(morble->id) : nullptr;
    // With no roster service or no stored loadout, an empty one stands in, so the summary call
    // gets a real loadout object. The part database passed beside it may still be null.
    if (!loadout) loadout = std::make_shared<Equipment::MorbleEquippedLoadout>();
    auto* labour = Labor::LaborShiftService::Instance();
    const auto summary =
        Services::MorbleLaborAffinityService::CalculateMorbleLaborSummary(morble.get(), loadout.get(), labour ? labour->PartDatabase() : nullptr);
    if (auto* t = morbleNameText.lock()) t->setText(morble->CleanName());
    if (auto* t = vozeruDubtitleText.lock()) t->setText(formatString("Lv.{0} \u2022 {1}", summary.morbleLevel, Model::ToString(morble->morbleClass)));
    if (auto* t = resourcesContentText.lock()) {
        std::string text;
        // One line per resource: a yield of 2 to 5 from 3 parts ends in "2 - 5 (3 parts)" and a
        // newline. The newline after the last entry is trimmed below.
        for (const auto& [type, entry] : summary.resources)
            text += formatString("\u2022 <b>{0}</b>: {1} - {2} ({3} parts)\n", Configs::LaborResourceRegistry::GetDisplayName(type), entry.minYield,
                                 entry.maxYield, entry.partCount);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        t->setText(summary.resources.empty() ? "<color=#99AAB5>No resource extraction parts (Specialized Scout)</color>" : text);
    }
    if (auto* t = luckyChanceText.lock())
        t->setText(formatString("Lucky Chance: <b>{0:F1}%</b> ({1} parts)", summary.totalLuckyChancePercent, summary.chancePartsCount));
    // The 6 is fixed text; the summary supplies just the number before the slash.
    if (auto* t = equipmentStatusText.lock()) t->setText(formatString("Equipped: <b>{0}/6 Tools</b>", summary.equippedToolsCount));
    gameObject().setActive(true);
    // Moved behind its siblings in the order, so that it is drawn over them.
    gameObject().setAsLastSibling();
    CreatureScreensHost::PlayButtonClick();
}

}  // namespace Drevikon::Vozerud::UI
