/*
 * Builds a creature's inspection screen entirely in code and drives its header, figure, tabs and
 * gear slots. BuildInto creates the object tree, stores handles to the parts, then connects the
 * buttons, so a part has to be stored before it can react. Open sets the current creature, hands
 * the picture from the roster camera to the doll camera and fills the screen; Close reverses the
 * camera change. Clicks ask the inventory service to act and then RefreshAll reads the result
 * back, so the labels are never the source of truth. The single live window is shared through one
 * file-level pointer.
 */
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"

#include <algorithm>

#include "board/art/GameArt.h"
#include "core/config/LevelConfig.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/schemes/SchemeObject.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/views/MorblePaperDoll3DController.h"
#include "creature_screens/views/MorblePaperDollTouchRotate.h"
#include "creature_screens/views/MorbleFigureChoice.h"
#include "creature_screens/views/MorbleRoster3DController.h"
#include "creature_screens/views/StarterAvatars.h"
#include "creature_screens/windows/MorbleEnergyDrinkSelectorModal.h"
#include "creature_screens/windows/MorbleEquipmentSelectorModal.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/labour/MorblePartConfigSO.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using Blendora::SimpleDI::DiContainer;
using engine::Handle;
using Equipment::MorbleEquipmentSlotType;
using Labor::LaborShiftService;
using Services::MorbleInventoryService;

namespace {
// Points at the live window without owning it. BuildInto or awake sets it and onDestroy clears it,
// so callers of Instance() must be ready for null.
MorblePaperDollInspectorWindow* g_instance = nullptr;

// Shared by both tab rows; the two unselected shades below differ, so a row must be given back its
// own one.
const Color Selected(1, 0.85f, 0.2f, 1);
const Color MainUnselected(0.35f, 0.4f, 0.5f, 1);
const Color SubUnselected(0.4f, 0.4f, 0.5f, 1);
const Color FilledSlot(1, 1, 1, 1);
const Color GhostSlot(0.6f, 0.6f, 0.7f, 0.4f);
const Color PanelBack(0.08f, 0.11f, 0.16f, 0.98f);
const Color RowBack(0.12f, 0.16f, 0.23f, 1);

// The header's portrait, between the back button and the name lines, which move aside for it.
constexpr float PortraitMinX = 0.11f;
// The back button ends at 0.1 and the portrait spans 0.11 to 0.2, so lines starting at 0.21 keep
// the same 0.01 gap on its other side.
constexpr float PortraitMaxX = 0.2f;
constexpr float LinesMinX = 0.12f;
constexpr float LinesBesidePortraitMinX = 0.21f;

// The position in this list is also the slot number: BindButtons and RefreshEquipmentSlots cast
// the same index to MorbleEquipmentSlotType. The order must therefore agree with the enum's
// values, and there must be an entry for each of the ShownSlots slots.
const char* const SlotNames[] = {"Helmet", "Provisions", "Armor", "Backpack", "Gloves", "Boots"};

// Accepts null, so callers can pass the raw pointer of a failed lookup. No config and a config
// without an icon name give the same answer: no sprite.
std::optional<engine::Sprite> iconOf(const Blendora::Core::Configs::Elements::ElementConfig* config) {
    if (!config || config->CommonSettings.Icon.empty()) return std::nullopt;
    return Blendora::Game::Art::GameArt::ElementIcon(config->CommonSettings.Icon);
}

// Returns null as soon as the service, the level config or its scheme is missing. The list is
// borrowed from the scheme, so use it at once rather than keeping the pointer.
const std::vector<Blendora::Core::Configs::Data::EvolutionDataPtr>* evolutionList() {
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto level = configs ? configs->LevelConfig() : nullptr;
    if (!level || !level->EvolutionsScheme) return nullptr;
    return level->EvolutionsScheme->Evolution();
}

// Starts stretched over the whole parent; ArrangeForShape later gives the doll and content areas
// their real anchors.
engine::GameObject& section(engine::GameObject& parent, const std::string& name) {
    auto& object = ScreenParts::Box(parent, name, 0, 0, 1, 1);
    return object;
}

// Makes a tab with a thin strip along its lowest 8%. The strip comes back through the highlight
// parameter because SwitchMainTab and SwitchTab recolour it to mark the chosen tab.
Button& tabButton(engine::GameObject& parent, const std::string& name, const std::string& caption, float minX, float maxX,
                  Handle<Image>& highlight) {
    auto& button = ScreenParts::FlatButton(parent, name, RowBack, caption, 28, minX, 0, maxX, 1);
    auto& bar = ScreenParts::Panel(button.gameObject(), "Highlight", MainUnselected, 0, 0, 1, 0.08f);
    // The strip lies over the button, so it must not take the taps itself.
    bar.setRaycastTarget(false);
    highlight = bar.handleAs<Image>();
    return button;
}
}  // namespace

MorblePaperDollInspectorWindow* MorblePaperDollInspectorWindow::Instance() { return g_instance; }

// The object is switched off before anything is added, so nothing shows while the tree is half
// built. Most handles are filled in one block near the end, so code placed earlier must use the
// local references instead of the window's fields.
MorblePaperDollInspectorWindow& MorblePaperDollInspectorWindow::BuildInto(engine::GameObject& parent) {
    auto& object = ScreenParts::Box(parent, "MorblePaperDollInspectorWindow", 0, 0, 1, 1);
    object.setActive(false);
    auto& root = ScreenParts::Box(object, "ModalRoot", 0, 0, 1, 1);
    root.add<Image>(Color(0.04f, 0.05f, 0.09f, 0.98f));  // takes the taps meant for the roster below

    auto& header = ScreenParts::Panel(root, "Header", PanelBack, 0, 1, 1, 1).gameObject();
    // Both vertical anchors sit on the top edge, so the height is the plain 150 units. A width of
    // -24 leaves 12 on either side, and the header ends 12 + 150 = 162 below the top;
    // ArrangeForShape starts the areas at 174 to leave another 12.
    header.get<RectTransform>()->setPivot({0.5f, 1}).setSizeDelta({-24, 150}).setAnchoredPosition({0, -12});
    auto& back = ScreenParts::FlatButton(header, "BackButton", Color(0.2f, 0.25f, 0.35f, 1), "<", 34, 0.01f, 0.2f, 0.1f, 0.8f);
    auto& close = ScreenParts::FlatButton(header, "CloseButton", Color(0.55f, 0.2f, 0.25f, 1), "X", 32, 0.9f, 0.2f, 0.99f, 0.8f);
    auto& portrait = ScreenParts::Box(header, "Portrait", PortraitMinX, 0.04f, PortraitMaxX, 0.96f).add<Image>(Color::white());
    portrait.setPreserveAspect(true);
    portrait.setRaycastTarget(false);
    // Stays hidden until RefreshHeaderPortrait finds a picture; the name and id lines are
    // therefore built at the position they have without a portrait.
    portrait.gameObject().setActive(false);
    auto& name = ScreenParts::Text(header, "MorbleName", "", 40, Color::white(), true, TextAnchor::MiddleLeft, 0.12f, 0.5f, 0.88f, 0.95f);
    auto& id = ScreenParts::Text(header, "MorbleId", "", 24, Color(0.8f, 0.85f, 0.92f, 1), false, TextAnchor::MiddleLeft, 0.12f, 0.05f,
                                 0.6f, 0.5f);
    auto& title = ScreenParts::Text(header, "MorbleTitle", "", 24, Color(0.96f, 0.62f, 0.04f, 1), false, TextAnchor::MiddleRight, 0.6f,
                                    0.05f, 0.88f, 0.5f);

    // The doll and its potions; beside the content on a wide screen, above it on a tall one.
    auto& doll = section(root, "DollArea");
    auto& picture = ScreenParts::Box(doll, "PaperDollRawImage", 0.02f, 0.16f, 0.98f, 1.0f);
    auto& pictureImage = picture.add<Image>(Color(0.1f, 0.13f, 0.2f, 1));
    pictureImage.setPreserveAspect(true);
    auto& rotate = picture.add<MorblePaperDollTouchRotate>();
    auto& exp = ScreenParts::FlatButton(doll, "UseExpPotionButton", Color(0.35f, 0.2f, 0.55f, 1), "", 26, 0.02f, 0.01f, 0.49f, 0.14f);
    auto& expCount = *ScreenParts::CaptionOf(&exp.gameObject());
    auto& drink = ScreenParts::FlatButton(doll, "UseSpeedPotionButton", Color(0.1f, 0.45f, 0.5f, 1), "", 26, 0.51f, 0.01f, 0.98f, 0.14f);
    auto& drinkCount = *ScreenParts::CaptionOf(&drink.gameObject());

    auto& content = section(root, "ContentArea");
    auto& mainTabs = ScreenParts::Box(content, "MainTabs", 0, 0.9f, 1, 1);
    Handle<Image> equipmentHighlight, workHighlight, labourHighlight, dungeonHighlight;
    auto& equipmentTab = tabButton(mainTabs, "TabEquipmentMain", "EQUIPMENT", 0, 0.495f, equipmentHighlight);
    auto& workTab = tabButton(mainTabs, "TabLaborMain", "WORK", 0.505f, 1, workHighlight);

    // Equipment: six slots in two rows and the gear line.
    auto& equipment = ScreenParts::Panel(content, "EquipmentMainContent", PanelBack, 0, 0, 1, 0.88f).gameObject();
    // The component is added here, ahead of the other assignments, because the loop below writes
    // straight into its slot arrays.
    auto& window = object.add<MorblePaperDollInspectorWindow>();
    for (int i = 0; i < ShownSlots; ++i) {
        // Slots fill left to right, then down. Slot 4 gives column 1, row 1: left 0.03 + 0.32 =
        // 0.35, right 0.65, bottom 0.62 - 0.34 = 0.28 and top 0.60. That leaves the space under
        // 0.24 for the gear line.
        const int column = i % 3, row = i / 3;
        auto& slot = ScreenParts::FlatButton(equipment, std::string("Slot") + SlotNames[i] + "Button", RowBack, "", 22,
                                             0.03f + column * 0.32f, 0.62f - row * 0.34f, 0.03f + column * 0.32f + 0.3f,
                                             0.94f - row * 0.34f);
        if (auto* caption = ScreenParts::CaptionOf(&slot.gameObject())) {
            caption->setText(SlotNames[i]);
            // Squeezes the caption into the lowest 26% of the button, since the icon begins at
            // 28%.
            caption->rect().setAnchors({0, 0}, {1, 0.26f}).setOffsetMin({4, 2}).setOffsetMax({-4, 0});
        }
        auto& icon = ScreenParts::Box(slot.gameObject(), "Icon", 0.2f, 0.28f, 0.8f, 0.96f).add<Image>(GhostSlot);
        icon.setPreserveAspect(true);
        // The icon covers much of the slot, so taps have to pass through it to the button.
        icon.setRaycastTarget(false);
        window.slotButtons[i] = slot.handleAs<Button>();
        window.slotIcons[i] = icon.handleAs<Image>();
    }
    auto& summary = ScreenParts::Text(equipment, "EquipmentBonusSummaryText", "", 24, Color::white(), false, TextAnchor::MiddleCenter,
                                      0.03f, 0.02f, 0.97f, 0.24f);

    // Work: the two sub-tabs.
    auto& work = ScreenParts::Panel(content, "LaborMainContent", PanelBack, 0, 0, 1, 0.88f).gameObject();
    auto& subTabs = ScreenParts::Box(work, "SubTabs", 0.02f, 0.88f, 0.98f, 0.99f);
    auto& labourTab = tabButton(subTabs, "TabLabor", "LABOR", 0, 0.495f, labourHighlight);
    auto& dungeonTab = tabButton(subTabs, "TabDungeon", "DUNGEON", 0.505f, 1, dungeonHighlight);
    auto& labour = ScreenParts::Box(work, "LaborTabContent", 0.02f, 0.01f, 0.98f, 0.87f);
    auto& duration = ScreenParts::Text(labour, "LaborDurationText", "", 26, Color::white(), false, TextAnchor::MiddleLeft, 0.02f, 0.84f, 0.98f, 0.98f);
    auto& loot = ScreenParts::Text(labour, "ProjectedLootText", "", 24, Color(0.75f, 0.95f, 0.75f, 1), false, TextAnchor::MiddleLeft, 0.02f,
                                   0.64f, 0.98f, 0.84f);
    auto& lucky = ScreenParts::Text(labour, "LuckyProcChanceText", "", 24, Color(1, 0.85f, 0.4f, 1), false, TextAnchor::MiddleLeft, 0.02f,
                                    0.54f, 0.7f, 0.64f);
    auto& breakdownToggle = ScreenParts::FlatButton(labour, "ToggleBreakdownButton", RowBack, "Details", 22, 0.72f, 0.545f, 0.98f, 0.635f);
    auto& breakdown = ScreenParts::Panel(labour, "BreakdownContainer", Color(0.04f, 0.06f, 0.09f, 1), 0.02f, 0.3f, 0.98f, 0.53f).gameObject();
    auto& breakdownText = ScreenParts::Text(breakdown, "BreakdownDetailsText", "", 22, Color(0.85f, 0.88f, 0.95f, 1), false,
                                            TextAnchor::UpperLeft, 0.03f, 0.03f, 0.97f, 0.97f);
    breakdown.setActive(false);
    // The idle, working and ready boxes share one rectangle, so two shown together would overlap.
    // Idle is the one left on after building.
    auto& idle = ScreenParts::Box(labour, "IdleContainer", 0.02f, 0.02f, 0.98f, 0.28f);
    auto& send = ScreenParts::FlatButton(idle, "SendToWorkButton", Color(0.06f, 0.72f, 0.51f, 1), "SEND TO WORK (8H)", 30, 0.1f, 0.15f, 0.9f, 0.85f);
    auto& working = ScreenParts::Box(labour, "WorkingContainer", 0.02f, 0.02f, 0.98f, 0.28f);
    auto& countdown = ScreenParts::Text(working, "WorkingCountdownText", "", 26, Color(0.02f, 0.71f, 0.83f, 1), true, TextAnchor::MiddleCenter,
                                        0, 0.66f, 1, 1);
    ScreenParts::Panel(working, "WorkingProgressBar", Color(0.04f, 0.06f, 0.09f, 1), 0.05f, 0.5f, 0.95f, 0.62f);
    // Left and right anchors both start at 0, so the bar is empty. Progress is shown by moving the
    // right anchor, and a value of 0.5 would fill half the track.
    auto& fill = ScreenParts::Panel(*working.find("WorkingProgressBar"), "Fill", Color(0.06f, 0.72f, 0.51f, 1), 0, 0, 0, 1);
    auto& speedUp = ScreenParts::FlatButton(working, "SpeedUpVTarnelButton", Color(0.1f, 0.5f, 0.35f, 1), "Energy Drinks (0)", 26, 0.15f,
                                            0.04f, 0.85f, 0.44f);
    auto& ready = ScreenParts::Box(labour, "ReadyContainer", 0.02f, 0.02f, 0.98f, 0.28f);
    auto& claim = ScreenParts::FlatButton(ready, "ClaimRewardsButton", Color(0.96f, 0.62f, 0.04f, 1), "CLAIM REWARDS", 30, 0.1f, 0.15f, 0.9f, 0.85f);
    working.setActive(false);
    ready.setActive(false);

    auto& dungeon = ScreenParts::Box(work, "DungeonTabContent", 0.02f, 0.01f, 0.98f, 0.87f);
    auto& dungeonDuration = ScreenParts::Text(dungeon, "DungeonDurationText", "", 26, Color::white(), false, TextAnchor::MiddleLeft, 0.02f,
                                              0.82f, 0.98f, 0.98f);
    auto& dungeonRate = ScreenParts::Text(dungeon, "DungeonSuccessRateText", "", 26, Color(0.75f, 0.95f, 0.75f, 1), false,
                                          TextAnchor::MiddleLeft, 0.02f, 0.66f, 0.98f, 0.82f);
    auto& requirements = ScreenParts::Text(dungeon, "DungeonRequirementsText", "", 24, Color(0.85f, 0.88f, 0.95f, 1), false,
                                           TextAnchor::MiddleLeft, 0.02f, 0.4f, 0.98f, 0.64f);
    auto& enter = ScreenParts::FlatButton(dungeon, "EnterDungeonButton", Color(0.55f, 0.25f, 0.7f, 1), "ENTER DUNGEON", 30, 0.1f, 0.06f, 0.9f, 0.3f);
    dungeon.setActive(false);
    // The starting state is equipment in front with labour as the chosen sub-tab, which agrees
    // with _isLaborTab starting as true.
    work.setActive(false);

    // The loot window over everything.
    auto& lootModal = ScreenParts::Panel(object, "LootModalContainer", Color(0, 0, 0, 0.75f)).gameObject();
    // The four anchors meet at the centre and give the panel no size of their own, so its size has
    // to come from FitInParent.
    auto& lootPanel = ScreenParts::Panel(lootModal, "LootPanel", PanelBack, 0.5f, 0.5f, 0.5f, 0.5f).gameObject();
    lootPanel.add<FitInParent>(1000.0f, 900.0f, 30.0f);
    auto& lootTitle = ScreenParts::Text(lootPanel, "LootModalTitleText", "", 36, Color(0.96f, 0.62f, 0.04f, 1), true, TextAnchor::MiddleCenter,
                                        0.05f, 0.85f, 0.95f, 0.97f);
    auto& lootContent = ScreenParts::Text(lootPanel, "LootModalContentText", "", 26, Color::white(), false, TextAnchor::UpperLeft, 0.07f, 0.2f,
                                          0.93f, 0.83f);
    auto& lootClose = ScreenParts::FlatButton(lootPanel, "LootModalCloseButton", Color(0.06f, 0.72f, 0.51f, 1), "OK", 30, 0.3f, 0.04f, 0.7f, 0.16f);
    lootModal.setActive(false);

    window.modalRoot = root.handle();
    window.closeButton = close.handleAs<Button>();
    window.backButton = back.handleAs<Button>();
    window.morbleNameText = name.handleAs<Label>();
    window.morbleIdText = id.handleAs<Label>();
    window.morbleClassText = id.handleAs<Label>();  // one line: "#id | class | Lv. n"
    window.morbleTitleText = title.handleAs<Label>();
    window.paperDollRawImage = pictureImage.handleAs<Image>();
    window.headerPortraitImage = portrait.handleAs<Image>();
    window.touchRotate = rotate.handleAs<MorblePaperDollTouchRotate>();
    window.useExpPotionButton = exp.handleAs<Button>();
    window.expPotionsCountText = expCount.handleAs<Label>();
    window.useSpeedPotionButton = drink.handleAs<Button>();
    window.speedPotionsCountText = drinkCount.handleAs<Label>();
    window.equipmentBonusSummaryText = summary.handleAs<Label>();
    window.tabEquipmentMainButton = equipmentTab.handleAs<Button>();
    window.tabLaborMainButton = workTab.handleAs<Button>();
    window.tabLaborButton = labourTab.handleAs<Button>();
    window.tabDungeonButton = dungeonTab.handleAs<Button>();
    window.equipmentMainContent = equipment.handle();
    window.laborMainContent = work.handle();
    window.laborTabContent = labour.handle();
    window.dungeonTabContent = dungeon.handle();
    window.tabEquipmentMainHighlight = equipmentHighlight;
    window.tabLaborMainHighlight = workHighlight;
    window.tabLaborHighlight = labourHighlight;
    window.tabDungeonHighlight = dungeonHighlight;
    window.laborDurationText = duration.handleAs<Label>();
    window.projectedLootText = loot.handleAs<Label>();
    window.luckyProcChanceText = lucky.handleAs<Label>();
    window.toggleBreakdownButton = breakdownToggle.handleAs<Button>();
    window.breakdownContainer = breakdown.handle();
    window.breakdownDetailsText = breakdownText.handleAs<Label>();
    window.idleContainer = idle.handle();
    window.sendToWorkButton = send.handleAs<Button>();
    window.workingContainer = working.handle();
    window.workingCountdownText = countdown.handleAs<Label>();
    // Holds the fill, not the track behind it; moving the track's anchors instead would shift the
    // whole bar.
    window.workingProgressBar = fill.handleAs<Image>();
    window.speedUpVTarnelButton = speedUp.handleAs<Button>();
    window.readyContainer = ready.handle();
    window.claimRewardsButton = claim.handleAs<Button>();
    window.dungeonDurationText = dungeonDuration.handleAs<Label>();
    window.dungeonSuccessRateText = dungeonRate.handleAs<Label>();
    window.dungeonRequirementsText = requirements.handleAs<Label>();
    window.enterDungeonButton = enter.handleAs<Button>();
    window.lootModalContainer = lootModal.handle();
    window.lootModalTitleText = lootTitle.handleAs<Label>();
    window.lootModalContentText = lootContent.handleAs<Label>();
    window.lootModalCloseButton = lootClose.handleAs<Button>();
    window._dollArea = doll.handle();
    window._contentArea = content.handle();
    // Must follow the assignments above: a handle that is still empty is skipped without any
    // message, leaving a button that does nothing.
    window.BindButtons();
    // Gives the areas a usable layout right away; lateUpdate switches to the wide one once it can
    // measure the root. It needs _dollArea and _contentArea, set just above.
    window.ArrangeForShape(false);
    // The inspector is the live one from the start: a card's badge shows its loot window
    // before the inspector was ever opened.
    if (!g_instance) g_instance = &window;
    return window;
}

// Keeps a single window: a second one destroys its own object and leaves the first registered. A
// window that BuildInto has already registered passes the check and goes on to hide its parts.
void MorblePaperDollInspectorWindow::awake() {
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    if (auto* root = modalRoot.lock()) root->setActive(false);
    if (auto* loot = lootModalContainer.lock()) loot->setActive(false);
}

void MorblePaperDollInspectorWindow::onDestroy() {
    // The check matters for the duplicate that awake throws away: its end must not clear the
    // pointer to the window still in use.
    if (g_instance == this) g_instance = nullptr;
}

// Needs both the object and ModalRoot to be on. When just the loot window is up, the object is
// active but ModalRoot is not, and the answer is false.
bool MorblePaperDollInspectorWindow::IsShown() const {
    auto* root = modalRoot.lock();
    return gameObject().activeInHierarchy() && root && root->activeSelf();
}

// Call this once per window. Listeners are added and not replaced, so a second call would make one
// click run its reaction twice.
void MorblePaperDollInspectorWindow::BindButtons() {
    const auto on = [](const Handle<Button>& button, std::function<void()> reaction) {
        if (auto* b = button.lock()) b->onClick().addListener(std::move(reaction));
    };
    on(closeButton, [this] { Close(); });
    on(backButton, [this] { Close(); });
    on(tabEquipmentMainButton, [this] { SwitchMainTab(true); });
    on(tabLaborMainButton, [this] { SwitchMainTab(false); });
    on(tabLaborButton, [this] { SwitchTab(true); });
    // The dungeon plays from level 15; it carries no coming-soon badge.
    on(tabDungeonButton, [this] { SwitchTab(false); });
    on(useExpPotionButton, [this] { OnUseExpPotionClicked(); });
    on(useSpeedPotionButton, [this] { OnUseSpeedPotionClicked(); });
    // The index is captured by value, so each listener keeps its own slot number after the loop
    // has moved on.
    for (int i = 0; i < ShownSlots; ++i)
        on(slotButtons[i], [this, i] { OnSlotClicked(static_cast<MorbleEquipmentSlotType>(i)); });
    on(toggleBreakdownButton, [this] { OnToggleBreakdownClicked(); });
    on(sendToWorkButton, [this] { OnSendToWorkClicked(); });
    on(claimRewardsButton, [this] { OnClaimRewardsClicked(); });
    on(enterDungeonButton, [this] { OnEnterDungeonClicked(); });
    on(lootModalCloseButton, [this] { OnLootModalCloseClicked(); });
    on(speedUpVTarnelButton, [this] { OnSpeedUpVTarnelClicked(); });
}

// Wide screens show the doll on the left and the tabs on the right; tall ones stack them.
void MorblePaperDollInspectorWindow::lateUpdate() {
    auto* root = modalRoot.lock();
    auto* rect = root ? root->get<RectTransform>() : nullptr;
    if (!rect) return;
    const glm::vec2 size = rect->rectSize();
    // A square root counts as tall, because the width must be strictly greater.
    const bool wide = size.x > size.y;
    // _arrangedWide is -1 before any layout, then 0 for tall or 1 for wide. Comparing with it
    // means the anchors are rewritten when the shape flips and not on every frame.
    if (static_cast<int>(wide) != _arrangedWide) ArrangeForShape(wide);
}

void MorblePaperDollInspectorWindow::ArrangeForShape(bool wide) {
    // Recorded before the areas are looked up, so lateUpdate does not ask again for the same shape
    // even if they were missing.
    _arrangedWide = wide ? 1 : 0;
    auto* doll = _dollArea.lock();
    auto* content = _contentArea.lock();
    if (!doll || !content) return;
    auto* d = doll->get<RectTransform>();
    auto* c = content->get<RectTransform>();
    if (wide) {
        // The areas meet at 36% of the width. On a root 1000 wide the doll runs from 12 to 354 and
        // the content from 366 to 988, so the gap between them equals the outer margin of 12.
        d->setAnchors({0, 0}, {0.36f, 1}).setOffsetMin({12, 12}).setOffsetMax({-6, -174});
        c->setAnchors({0.36f, 0}, {1, 1}).setOffsetMin({6, 12}).setOffsetMax({-12, -174});
    } else {
        // Here the split is at 56% of the height. On a root 1000 high the content runs from 12 to
        // 554 and the doll from 566 to 826, just under the header.
        d->setAnchors({0, 0.56f}, {1, 1}).setOffsetMin({12, 6}).setOffsetMax({-12, -174});
        c->setAnchors({0, 0}, {1, 0.56f}).setOffsetMin({12, 12}).setOffsetMax({-12, -6});
    }
}

// Null is stored as well, which makes RefreshAll and the click handlers return early, but it
// neither shows nor hides the window.
void MorblePaperDollInspectorWindow::Open(const Model::MorbleModelPtr& morble) {
    _currentMorble = morble;
    if (!morble) return;
    // The object goes on before ModalRoot. The order matters because awake switches ModalRoot off;
    // if activation is what runs awake, the reverse order would leave an empty window.
    gameObject().setActive(true);
    if (auto* root = modalRoot.lock()) root->setActive(true);
    // The two figure cameras trade places: the roster's stops while the doll's draws. Close must
    // undo both halves.
    if (auto* roster = MorbleRoster3DController::Instance()) roster->SetCameraEnabled(false);
    if (auto* doll = MorblePaperDoll3DController::Instance()) {
        doll->SetCameraEnabled(true);
        doll->DisplayMorble(morble);
        if (auto* image = paperDollRawImage.lock()) {
            if (doll->Target()) {
                image->setSprite(engine::Sprite::fromTexture(doll->Target()->texture(), "paper-doll"));
                // The picture was built with a dark placeholder colour, which would tint the
                // rendered figure if it stayed.
                image->setColor(Color::white());
            }
        }
    }
    // The turn left by the previous drag must not carry over to the newly shown figure.
    if (auto* rotate = touchRotate.lock()) rotate->ResetAngle();
    // Each opening starts on equipment, with labour behind it, whatever tab was last in use.
    SwitchMainTab(true);
    SwitchTab(true);
    RefreshAll();
}

// Turning the object off also hides a loot window still open beneath it. _currentMorble is kept,
// so CurrentMorble() goes on returning the last creature after closing.
void MorblePaperDollInspectorWindow::Close() {
    if (auto* doll = MorblePaperDoll3DController::Instance()) {
        doll->SetCameraEnabled(false);
        doll->ClearMorble();
    }
    if (auto* roster = MorbleRoster3DController::Instance()) roster->SetCameraEnabled(true);
    if (auto* root = modalRoot.lock()) root->setActive(false);
    gameObject().setActive(false);
    CreatureScreensHost::PlayButtonClick();
}

// Changes visibility and colours without refreshing anything. That works because RefreshAll fills
// the equipment, labour and dungeon parts together, including those that are hidden.
void MorblePaperDollInspectorWindow::SwitchMainTab(bool isEquipment) {
    if (auto* o = equipmentMainContent.lock()) o->setActive(isEquipment);
    if (auto* o = laborMainContent.lock()) o->setActive(!isEquipment);
    if (auto* i = tabEquipmentMainHighlight.lock()) i->setColor(isEquipment ? Selected : MainUnselected);
    if (auto* i = tabLaborMainHighlight.lock()) i->setColor(isEquipment ? MainUnselected : Selected);
    // The figure stays on screen beside both tabs, so its camera keeps drawing.
    CreatureScreensHost::PlayButtonClick();
}

void MorblePaperDollInspectorWindow::SwitchTab(bool isLabor) {
    // Set before RefreshAll below, so whatever reads the flag during the refresh sees the new tab.
    _isLaborTab = isLabor;
    if (auto* o = laborTabContent.lock()) o->setActive(isLabor);
    if (auto* o = dungeonTabContent.lock()) o->setActive(!isLabor);
    if (auto* i = tabLaborHighlight.lock()) i->setColor(isLabor ? Selected : SubUnselected);
    if (auto* i = tabDungeonHighlight.lock()) i->setColor(isLabor ? SubUnselected : Selected);
    CreatureScreensHost::PlayButtonClick();
    RefreshAll();
}

// Rereads the model and the services and rewrites the whole screen, so handlers call it after a
// change instead of patching single labels. Without a current creature it leaves the screen as it
// is.
void MorblePaperDollInspectorWindow::RefreshAll() {
    if (!_currentMorble) return;
    const auto& m = *_currentMorble;
    if (auto* t = morbleNameText.lock()) t->setText(m.CleanName());
    auto* idText = morbleIdText.lock();
    auto* classText = morbleClassText.lock();
    // BuildInto points the id and class handles at the same label, and two separate writes would
    // leave just the class in it. The combined line avoids that: id 7 at stage 3 starts with "#7"
    // and ends with "Lv. 3". The other branch serves a layout with separate labels.
    if (idText && (!classText || classText == idText)) {
        idText->setText(engine::formatString("#{0} | {1} | Lv. {2}", m.id, Model::ToString(m.morbleClass), m.stage));
    } else {
        if (idText) idText->setText("#" + m.id);
        if (classText) classText->setText(Model::ToString(m.morbleClass));
        if (auto* t = morbleLevelText.lock()) t->setText(engine::formatString("Level {0}", m.stage));
    }
    if (auto* t = morbleTitleText.lock()) t->setText(m.title.empty() ? "Worker Morble" : m.title);
    RefreshHeaderPortrait();
    auto* roster = MorbleInventoryService::Instance();
    // Without the inventory service the stock reads as 0 and the rest of the header still fills
    // in.
    if (auto* t = expPotionsCountText.lock()) t->setText(engine::formatString("EXP x{0}", roster ? roster->ExpPotionsCount() : 0));
    if (auto* t = speedPotionsCountText.lock()) t->setText(engine::formatString("DRINK x{0}", roster ? roster->SpeedPotionsCount() : 0));
    RefreshEquipmentSlots();
    RefreshLaborState();
    RefreshDungeonState();
}

void MorblePaperDollInspectorWindow::RefreshHeaderPortrait() {
    auto* portrait = headerPortraitImage.lock();
    if (!portrait || !_currentMorble) return;
    const std::string path = MorbleFigureChoice::ShownAvatarPathFor(*_currentMorble);
    // An empty path and a path without a picture both end as null, which hides the portrait and
    // moves the lines back to the left.
    const auto picture = path.empty() ? nullptr : StarterAvatars::Picture(path);
    if (picture) portrait->setSprite(engine::Sprite::fromTexture(picture, path));
    portrait->gameObject().setActive(picture != nullptr);
    const float linesMinX = picture ? LinesBesidePortraitMinX : LinesMinX;
    // Moves just the left edge of the two lines: their heights and right edges are read back and
    // kept. With a portrait the name goes from 0.12 to 0.21 and still ends at 0.88.
    for (auto* line : {morbleNameText.lock(), morbleIdText.lock()})
        if (line) line->rect().setAnchors({linesMinX, line->rect().anchorMin().y}, line->rect().anchorMax());
}

void MorblePaperDollInspectorWindow::RefreshEquipmentSlots() {
    auto* roster = MorbleInventoryService::Instance();
    if (!_currentMorble || !roster) return;
    // A creature may have no loadout; all the slots are then drawn as ghosts and the summary gets
    // a count and bonuses of zero.
    const auto loadout = roster->GetLoadout(_currentMorble->id);
    int count = 0;
    for (int i = 0; i < ShownSlots; ++i) {
        const auto slot = static_cast<MorbleEquipmentSlotType>(i);
        const auto item = loadout ? loadout->GetSlot(slot) : nullptr;
        if (item) ++count;
        UpdateSlotVisual(slotIcons[i].lock(), item, slot);
    }
    if (auto* t = equipmentBonusSummaryText.lock())
        t->setText(MorbleScreenTexts::GearSummary(count, loadout ? loadout->TotalYieldBonus() : 0.0f,
                                                  loadout ? loadout->TotalDurationReduction() : 0.0f,
                                                  loadout ? loadout->TotalLuckyProcBonus() : 0.0f));
}

void MorblePaperDollInspectorWindow::UpdateSlotVisual(Image* icon, const Equipment::MorbleEquipmentItemPtr& item,
                                                      MorbleEquipmentSlotType slot) {
    if (!icon) return;
    const auto sprite = item ? GetSpriteForEquipmentItem(item) : GetGhostSpriteForSlot(slot);
    if (sprite) icon->setSprite(sprite);
    // The tint is what tells a filled slot from an empty one: full white for a worn item, a
    // greyish 40% opacity for the hint of what could go there.
    icon->setColor(item ? FilledSlot : GhostSlot);
}

// Looks the item up by id in the configs first, then in the evolution chains. A config that exists
// but has no icon does not end the search; it falls through to the chains.
std::optional<engine::Sprite> MorblePaperDollInspectorWindow::GetSpriteForEquipmentItem(const Equipment::MorbleEquipmentItemPtr& item) const {
    if (!item || item->id.empty()) return std::nullopt;
    if (auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>())
        if (const auto config = configs->GetConfig(item->id))
            if (auto icon = iconOf(config.get())) return icon;
    const auto* list = evolutionList();
    if (!list) return std::nullopt;
    for (const auto& chain : *list) {
        if (!chain) continue;
        // The first element with this id decides the result, even if it has no icon. Null chains
        // and null elements are passed over.
        for (const auto& element : chain->Chain)
            if (element && element->Id() == item->id) return iconOf(element.get());
    }
    return std::nullopt;
}

std::optional<engine::Sprite> MorblePaperDollInspectorWindow::GetGhostSpriteForSlot(MorbleEquipmentSlotType slot) const {
    if (!_currentMorble) return std::nullopt;
    // The icon of the highest tier the slot's part may carry, from its tool chain.
    const Model::MorblePartModel* part = MorbleEquipmentSelectorModal::PartForSlot(*_currentMorble, slot);
    const auto chain = MorbleEquipmentSelectorModal::FindToolChain(MorbleEquipmentSelectorModal::ToolChainOf(part), slot);
    // Rejecting an empty chain here is what keeps size() - 1 below from wrapping around.
    if (!chain || chain->Chain.empty()) return std::nullopt;
    // Takes the upper end of the tier range for the part's stage; a missing part counts as stage
    // 0.
    const int maxTier = Configs::MorblePartConfigSO::GetTierRange(part ? part->stage : 0, false, 0).second;
    // Tiers count from 1 and the chain from 0. A top tier of 5 gives index 4, which a chain of
    // three elements cuts to 2, its last. A top tier of 0 is held at index 0 before the cast,
    // since a negative number would become a huge size_t.
    const size_t index = static_cast<size_t>(std::max(maxTier - 1, 0));
    return iconOf(chain->Chain[std::min(index, chain->Chain.size() - 1)].get());
}

// One tap has two meanings: a filled slot is emptied on the spot, while an empty one opens the
// selector for that slot.
void MorblePaperDollInspectorWindow::OnSlotClicked(MorbleEquipmentSlotType slot) {
    auto* roster = MorbleInventoryService::Instance();
    if (!_currentMorble || !roster) return;
    const auto loadout = roster->GetLoadout(_currentMorble->id);
    if (loadout && loadout->GetSlot(slot)) {
        std::string message;
        // On refusal the service's reason is shown if it gave one. The screen is refreshed either
        // way, so it matches what the service now holds.
        if (roster->UnequipItem(_currentMorble->id, slot, &message)) {
            CreatureScreensHost::PlayButtonClick();
            CreatureScreensHost::ShowToast("Tool unequipped and saved to storage.");
        } else if (!message.empty()) {
            CreatureScreensHost::ShowToast(message);
        }
        RefreshAll();
        return;
    }
    // Created on first use and found through Instance() afterwards. It goes under this window's
    // parent, beside the window, so switching the window off does not by itself hide it.
    auto* selector = MorbleEquipmentSelectorModal::Instance();
    if (!selector) {
        engine::GameObject* parent = gameObject().parent();
        auto& object = engine::GameObject::create("MorbleEquipmentSelectorModal", parent);
        object.add<RectTransform>();
        // Uses the reference returned by add, so this first opening does not depend on Instance()
        // being set yet.
        selector = &object.add<MorbleEquipmentSelectorModal>();
    }
    selector->Open(_currentMorble, slot, this);
}

void MorblePaperDollInspectorWindow::OnUseExpPotionClicked() {
    auto* roster = MorbleInventoryService::Instance();
    if (!_currentMorble || !roster) return;
    // Passes the model itself, while the speed potion below passes just the id. The sound and
    // refresh follow success alone; a refusal changes nothing on screen.
    if (roster->TryUseExpPotion(_currentMorble)) {
        CreatureScreensHost::PlayCoinEarned();
        RefreshAll();
    }
}

void MorblePaperDollInspectorWindow::OnUseSpeedPotionClicked() {
    auto* roster = MorbleInventoryService::Instance();
    if (!_currentMorble || !roster) return;
    if (roster->TryUseSpeedPotion(_currentMorble->id)) {
        CreatureScreensHost::PlayCoinEarned();
        // The full refresh updates the drink count and the labour and dungeon parts together.
        RefreshAll();
    }
}

// Spends nothing by itself: it opens the drink selector for the current creature and passes this
// window along.
void MorblePaperDollInspectorWindow::OnSpeedUpVTarnelClicked() {
    if (!_currentMorble) return;
    auto* selector = MorbleEnergyDrinkSelectorModal::Instance();
    if (!selector) {
        engine::GameObject* root = modalRoot.lock();
        // ModalRoot's parent is the window's own object, so the selector becomes a sibling of
        // ModalRoot and goes out of sight when Close switches the object off. If ModalRoot is
        // gone, the window's parent is used instead.
        engine::GameObject* parent = root ? root->parent() : gameObject().parent();
        auto& object = engine::GameObject::create("[MorbleEnergyDrinkSelectorModal]", parent);
        selector = &object.add<MorbleEnergyDrinkSelectorModal>();
    }
    selector->Open(_currentMorble, this);
}

}  // namespace Drevikon::Vozerud::UI
