// The work half of the inspector: the labour and dungeon sub-tabs, dispatch, countdowns,
// claims and the loot window.
#include <algorithm>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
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
using Blendora::SimpleDI::DiContainer;
using engine::formatString;
using Labor::LaborShiftService;
using Labor::LaborShiftType;
using Services::MorbleInventoryService;

namespace {
// Never returns null, so callers can ask for the totals without a check. A Morble without a
// loadout gets a fresh one that carries only its id and is not stored in the service.
Equipment::MorbleEquippedLoadoutPtr loadoutOf(const Model::MorbleModel& morble) {
    auto* roster = MorbleInventoryService::Instance();
    auto loadout = roster ? roster->GetLoadout(morble.id) : nullptr;
    if (!loadout) {
        loadout = std::make_shared<Equipment::MorbleEquippedLoadout>();
        loadout->morbleId = morble.id;
    }
    return loadout;
}

// The player's level; 0 without a board scene's user model (every gate then stays shut).
int playerLevel() {
    auto* user = DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>();
    return user ? user->Level().Value() : 0;
}

// Does nothing when the button is gone or has no caption, so callers need not check either.
void setCaption(const engine::Handle<Button>& button, const std::string& text) {
    if (auto* b = button.lock())
        if (auto* caption = ScreenParts::CaptionOf(&b->gameObject())) caption->setText(text);
}
}  // namespace

// Shows at most one of the three labour panels. The null check also covers a missing panel passed
// in: with a null argument nothing matches, and all existing panels are hidden.
void MorblePaperDollInspectorWindow::SetLaborState(engine::GameObject* shown) {
    for (auto* container : {idleContainer.lock(), workingContainer.lock(), readyContainer.lock()})
        if (container) container->setActive(container == shown);
}

// Called by RefreshLaborState when the working panel appears and then by update on every frame, so
// it touches only the text and the bar.
void MorblePaperDollInspectorWindow::UpdateLaborCountdown(const Labor::LaborShiftActive& shift) {
    if (auto* t = workingCountdownText.lock()) t->setText("ACTIVE SHIFT: " + MorbleScreenTexts::Countdown(shift.RemainingSeconds()));
    // The bar is filled by moving its right anchor: a progress of 0.25 puts its right edge at a
    // quarter of the parent's width. The clamp keeps it inside the frame.
    if (auto* fill = workingProgressBar.lock())
        fill->rect().setAnchorMax({std::clamp(shift.ProgressClamped(), 0.0f, 1.0f), 1.0f});
}

// Rewrites only the requirements line, with the same wording as RefreshDungeonState, so the text
// does not jump between a full refresh and a tick.
void MorblePaperDollInspectorWindow::UpdateDungeonCountdown(const Labor::LaborShiftActive& shift) {
    if (auto* t = dungeonRequirementsText.lock())
        t->setText("<color=#00FF7F>Returning in: " + MorbleScreenTexts::Countdown(shift.RemainingSeconds()) + "</color>");
}

// Writes the forecast texts first, whatever the Morble is doing, and then picks the panel to show.
// Without a labour service the summary is computed with no part data and the idle panel is shown.
void MorblePaperDollInspectorWindow::RefreshLaborState() {
    if (!_currentMorble) return;
    auto* labour = LaborShiftService::Instance();
    auto* roster = MorbleInventoryService::Instance();
    const auto loadout = loadoutOf(*_currentMorble);
    const auto summary = Services::MorbleLaborAffinityService::CalculateMorbleLaborSummary(
        _currentMorble.get(), loadout.get(), labour ? labour->PartDatabase() : nullptr);
    if (auto* t = laborDurationText.lock()) t->setText(MorbleScreenTexts::LaborDurationText(loadout->TotalDurationReduction()));
    if (auto* t = projectedLootText.lock()) {
        std::string text = "Projected Loot: ";
        if (summary.resources.empty()) text += "<b>0 Raw Materials</b> (Specialized Scout)";
        // The flag puts a comma before each entry but the first, giving for example "A: 2-4, B:
        // 1-3" for two resources.
        bool first = true;
        for (const auto& [type, entry] : summary.resources) {
            if (!first) text += ", ";
            first = false;
            text += formatString("{0}: <b>{1}-{2}</b>", Configs::LaborResourceRegistry::GetDisplayName(type), entry.minYield, entry.maxYield);
        }
        t->setText(text);
    }
    if (auto* t = luckyProcChanceText.lock())
        t->setText(formatString("Lucky Chance: <b>{0:F1}%</b> ({1} Parts)", summary.totalLuckyChancePercent, summary.chancePartsCount));
    if (auto* t = breakdownDetailsText.lock()) {
        std::string text = "<b>Anatomical Labor Profile:</b>\n";
        // Each section is left out when it has nothing to list, so a Morble without either kind of
        // part shows only the heading.
        if (!summary.resources.empty()) {
            text += "<color=#70FF70>Resource Extraction:</color>\n";
            for (const auto& [type, entry] : summary.resources)
                text += formatString("\u2022 {0}: {1}-{2} units ({3} parts)\n", Configs::LaborResourceRegistry::GetDisplayName(type),
                                     entry.minYield, entry.maxYield, entry.partCount);
        }
        if (summary.chancePartsCount > 0)
            text += formatString("<color=#FFD700>Lucky Chance:</color> {0:F1}% ({1} parts)\n", summary.totalLuckyChancePercent,
                                 summary.chancePartsCount);
        t->setText(text);
    }
    if (labour && labour->IsMorbleWorking(_currentMorble->id)) {
        const auto* shift = labour->GetActiveShift(_currentMorble->id);
        // Dungeons are tested before readiness: a finished expedition is ready too and would
        // otherwise open the labour claim panel. The idle panel is used instead, with its button
        // relabelled; OnSendToWorkClicked then leads to the dungeon tab.
        if (shift && shift->IsDungeon()) {
            SetLaborState(idleContainer.lock());
            if (auto* b = sendToWorkButton.lock()) b->setInteractable(true);
            setCaption(sendToWorkButton, shift->IsReady() ? "CLAIM DUNGEON (TAB)" : "VIEW DUNGEON EXPEDITION");
            return;
        }
        if (shift && shift->IsReady()) {
            SetLaborState(readyContainer.lock());
            return;
        }
        // Also reached when the service reports work but returns no shift. The working panel then
        // appears without a new countdown.
        SetLaborState(workingContainer.lock());
        if (shift) UpdateLaborCountdown(*shift);
        setCaption(speedUpVTarnelButton, formatString("Energy Drinks ({0})", roster ? roster->SpeedPotionsCount() : 0));
        return;
    }
    SetLaborState(idleContainer.lock());
    if (auto* b = sendToWorkButton.lock()) b->setInteractable(true);
    setCaption(sendToWorkButton, "SEND TO WORK (8H)");
}

// Starts from the values for a free Morble and lets the current shift replace them, then writes
// button and text once at the end.
void MorblePaperDollInspectorWindow::RefreshDungeonState() {
    if (!_currentMorble) return;
    const auto loadout = loadoutOf(*_currentMorble);
    if (auto* t = dungeonDurationText.lock()) t->setText("Expedition Duration: <b>24 Hours</b>");
    if (auto* t = dungeonSuccessRateText.lock())
        t->setText(MorbleScreenTexts::DungeonSuccessText(_currentMorble->stage, loadout->TotalDungeonSuccessBonus()));
    auto* labour = LaborShiftService::Instance();
    // Null stands for both "no service" and "not working", so the branches below need only test
    // the shift.
    const auto* shift = labour && labour->IsMorbleWorking(_currentMorble->id) ? labour->GetActiveShift(_currentMorble->id) : nullptr;
    bool interactable = true;
    std::string caption = "ENTER DUNGEON";
    std::string requirements = "Recommended: Weapon, Armor & Lv. 2+";
    // The order of the tests matters. A running expedition locks the button, and a finished one
    // keeps it enabled so that the same button can claim. Any shift left over is labour, which
    // locks the button even when it is ready but unclaimed.
    if (shift && shift->IsDungeon() && !shift->IsReady()) {
        interactable = false;
        caption = "EXPEDITION IN PROGRESS";
        requirements = "<color=#00FF7F>Returning in: " + MorbleScreenTexts::Countdown(shift->RemainingSeconds()) + "</color>";
    } else if (shift && shift->IsDungeon()) {
        caption = "CLAIM DUNGEON LOOT";
        requirements = "<color=#FFD700>Dungeon expedition complete! Tap above to claim bounty!</color>";
    } else if (shift) {
        interactable = false;
        caption = "BUSY IN LABOR SHIFT";
        requirements = "<color=#FF6B6B>[!] Morble is currently working an 8h Labor Shift.</color>";
    }
    if (auto* b = enterDungeonButton.lock()) {
        b->gameObject().setActive(true);
        b->setInteractable(interactable);
        setCaption(enterDungeonButton, caption);
    }
    if (auto* t = dungeonRequirementsText.lock()) t->setText(requirements);
}

void MorblePaperDollInspectorWindow::OnToggleBreakdownClicked() {
    if (auto* container = breakdownContainer.lock()) container->setActive(!container->activeSelf());
    CreatureScreensHost::PlayButtonClick();
}

// Checks the level gate, sends a Morble already on an expedition to the dungeon tab, and otherwise
// tries to start an eight-hour shift with the loadout's bonuses.
void MorblePaperDollInspectorWindow::OnSendToWorkClicked() {
    auto* labour = LaborShiftService::Instance();
    if (!_currentMorble || !labour) return;
    // The unlock level itself passes: with a limit of 5, level 4 is stopped and level 5 goes on.
    if (playerLevel() <= LaborUnlockLevel - 1) {
        CreatureScreensHost::PlayButtonClick();
        CreatureScreensHost::ShowToast(formatString("[LOCKED] Labor Shifts unlock at Player Level {0}!", LaborUnlockLevel));
        return;
    }
    if (labour->IsMorbleWorking(_currentMorble->id)) {
        const auto* shift = labour->GetActiveShift(_currentMorble->id);
        // Only an expedition is handled here. A labour shift already under way falls through, and
        // the service decides on it like on any other dispatch.
        if (shift && shift->IsDungeon()) {
            SwitchTab(false);
            return;
        }
    }
    // The bonuses must be read before the dispatch, because a successful one consumes the loadout.
    const auto loadout = loadoutOf(*_currentMorble);
    const float duration = MorbleScreenTexts::LaborDurationSeconds(loadout->TotalDurationReduction());
    if (labour->TryDispatchMorble(_currentMorble.get(), duration, loadout->TotalYieldBonus(), loadout->TotalLuckyProcBonus(),
                                  LaborShiftType::Labor8h, 0.0f, std::nullopt)) {
        // Gear is used up only after the service has accepted the shift, so a refused dispatch
        // costs the player nothing. RefreshAll follows so that the window shows both the new shift
        // and the changed gear.
        if (auto* roster = MorbleInventoryService::Instance()) roster->ConsumeLoadoutOnDispatch(_currentMorble->id);
        CreatureScreensHost::PlayCoinEarned();
        RefreshAll();
        return;
    }
    // TryDispatchMorble gives no reason for a refusal, so the check is run again just to get the
    // text for the toast.
    std::string reason;
    if (!labour->CanDispatchMorble(_currentMorble.get(), reason, std::nullopt)) CreatureScreensHost::ShowToast(reason);
}

// One button both starts and claims an expedition. Unlike a labour dispatch, which passes 0 as the
// success rate, this one passes a rate worked out from the Morble's stage and the loadout's
// dungeon bonus.
void MorblePaperDollInspectorWindow::OnEnterDungeonClicked() {
    auto* labour = LaborShiftService::Instance();
    if (!_currentMorble || !labour) return;
    if (playerLevel() <= DungeonUnlockLevel - 1) {
        CreatureScreensHost::PlayButtonClick();
        CreatureScreensHost::ShowToast(formatString("[LOCKED] Battle Dungeons unlock at Player Level {0}!", DungeonUnlockLevel));
        return;
    }
    // A busy Morble never gets past this block. A finished expedition is claimed, and a press
    // during any other shift has no effect.
    if (labour->IsMorbleWorking(_currentMorble->id)) {
        const auto* shift = labour->GetActiveShift(_currentMorble->id);
        if (shift && shift->IsDungeon() && shift->IsReady()) OnClaimRewardsClicked();
        return;
    }
    const auto loadout = loadoutOf(*_currentMorble);
    const float rate = MorbleScreenTexts::DungeonSuccessRate(_currentMorble->stage, loadout->TotalDungeonSuccessBonus());
    const float duration = MorbleScreenTexts::DungeonDurationSeconds(loadout->TotalDurationReduction());
    if (labour->TryDispatchMorble(_currentMorble.get(), duration, loadout->TotalYieldBonus(), loadout->TotalLuckyProcBonus(),
                                  LaborShiftType::Dungeon24h, rate, std::nullopt)) {
        if (auto* roster = MorbleInventoryService::Instance()) roster->ConsumeLoadoutOnDispatch(_currentMorble->id);
        CreatureScreensHost::PlayCoinEarned();
        RefreshAll();
    }
}

// Serves labour and dungeon shifts alike, since the service finds the shift by Morble id. The loot
// window opens only if the claim succeeded and also delivered a result.
void MorblePaperDollInspectorWindow::OnClaimRewardsClicked() {
    auto* labour = LaborShiftService::Instance();
    if (!_currentMorble || !labour) return;
    std::optional<Labor::LaborShiftRewardResult> result;
    if (labour->TryClaimRewards(_currentMorble->id, result) && result) {
        // Passing false marks the loot as opened from within the inspector, so closing it leaves
        // the inspector open.
        ShowLootModal(*result, false);
        RefreshAll();
    }
}

// Works over an open inspector or, when standalone, on its own. The flag is stored for
// OnLootModalCloseClicked, which decides by it how much to close.
void MorblePaperDollInspectorWindow::ShowLootModal(const Labor::LaborShiftRewardResult& result, bool isStandalone) {
    auto* loot = lootModalContainer.lock();
    if (!loot) return;
    _isStandaloneLootModal = isStandalone;
    // Standalone loot may belong to a Morble other than the one last shown, so the current one is
    // switched by id. If the id is empty or not in the roster, the current Morble stays as it was.
    if (isStandalone && !result.morbleId.empty())
        if (auto* roster = MorbleInventoryService::Instance())
            for (const auto& morble : roster->AllVozerud())
                if (morble && morble->id == result.morbleId) {
                    _currentMorble = morble;
                    break;
                }
    // The window object and its root are both switched on, because the loot panel would stay
    // hidden under an inactive parent.
    gameObject().setActive(true);
    if (auto* root = modalRoot.lock()) root->setActive(true);
    if (auto* t = lootModalTitleText.lock()) t->setText(MorbleScreenTexts::LootTitle(result));
    if (auto* t = lootModalContentText.lock()) t->setText(MorbleScreenTexts::LootContent(result));
    loot->setActive(true);
    // As last sibling the loot panel is drawn over the other panels beside it.
    loot->setAsLastSibling();
    CreatureScreensHost::PlayCoinEarned();
}

void MorblePaperDollInspectorWindow::OnLootModalCloseClicked() {
    if (auto* loot = lootModalContainer.lock()) loot->setActive(false);
    // Standalone loot takes the whole window with it, since the player had not opened the
    // inspector. The flag is reset first, so it does not outlast this closing.
    if (_isStandaloneLootModal) {
        _isStandaloneLootModal = false;
        Close();
    }
}

// Keeps the countdowns moving while the window is open. Each frame changes only the countdown
// widgets; a full refresh waits until a shift has ended.
void MorblePaperDollInspectorWindow::update() {
    auto* root = modalRoot.lock();
    auto* labour = LaborShiftService::Instance();
    if (!root || !root->activeSelf() || !_currentMorble || !labour || !labour->IsMorbleWorking(_currentMorble->id)) return;
    const auto* shift = labour->GetActiveShift(_currentMorble->id);
    if (!shift) return;
    // The panel still on screen tells whether the end has been handled. RefreshLaborState replaces
    // the working panel with the ready one, so the test fails on the next frame. On the other tab,
    // a finished expedition re-enables the button and so stops the refresh in the same way.
    if (shift->IsReady()) {
        if (_isLaborTab) {
            if (auto* working = workingContainer.lock(); working && working->activeSelf()) RefreshLaborState();
        } else if (auto* enter = enterDungeonButton.lock(); enter && !enter->interactable()) {
            RefreshDungeonState();
        }
        return;
    }
    // A countdown runs only when the shift belongs to the open tab. An expedition seen from the
    // labour tab shows the idle panel, which has no timer to move.
    if (_isLaborTab && !shift->IsDungeon()) UpdateLaborCountdown(*shift);
    else if (!_isLaborTab && shift->IsDungeon()) UpdateDungeonCountdown(*shift);
}

}  // namespace Drevikon::Vozerud::UI
