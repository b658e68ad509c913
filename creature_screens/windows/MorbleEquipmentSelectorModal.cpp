/*
 * Shows the tool picker as a full-screen modal and turns a click on one of its rows into an equip
 * request. The widgets are built once and then reused. Each Open stores the Morble, the slot and
 * the inspector that asked, and rebuilds the rows from the part's tool chain and from counts of
 * matching elements in storage and on the board. A click on an owned row goes to the inventory
 * service. On success the picker closes, which drops the stored Morble and inspector, and the
 * inspector is told to redraw.
 */
#include "creature_screens/windows/MorbleEquipmentSelectorModal.h"

#include <algorithm>
#include <map>
#include <regex>

#include "board/art/GameArt.h"
#include "board/field/FieldLogicModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "core/config/LevelConfig.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/schemes/SchemeObject.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleScreenTexts.h"
#include "creature_screens/windows/ScreenParts.h"
#include "engine/scene/GameObject.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/labour/MorblePartConfigSO.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;
using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::SimpleDI::DiContainer;
using Equipment::MorbleEquipmentSlotType;
using Services::MorbleInventoryService;

namespace {
// The one live picker, set in awake and cleared in onDestroy. It is null before the first awake,
// so users of Instance() must check it.
MorbleEquipmentSelectorModal* g_instance = nullptr;

// Strips a leading run of digits with its underscore, then turns the other underscores into
// spaces: "12_Armor_Workshop" becomes "Armor Workshop". A name without a number in front loses
// nothing but its underscores.
std::string cleanedChain(const std::string& toolChain) {
    std::string cleaned = std::regex_replace(toolChain, std::regex("^[0-9]+_"), "");
    std::replace(cleaned.begin(), cleaned.end(), '_', ' ');
    return cleaned;
}
// The casts to unsigned char matter: std::toupper and std::tolower have undefined behaviour for
// negative values, which a plain char can hold for bytes above 127.
std::string withCase(std::string text, bool upper) {
    for (char& c : text) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// Null when the element, its parameters or its config is absent. The raw pointer owns nothing, so
// callers read the id from it at once and do not keep it.
const ElementConfig* configOf(const Blendora::Core::FieldElements::FieldElementPtr& element) {
    if (!element || !element->ConfigParameters()) return nullptr;
    return element->ConfigParameters()->ElementConfig().get();
}
}  // namespace

MorbleEquipmentSelectorModal* MorbleEquipmentSelectorModal::Instance() { return g_instance; }

std::string MorbleEquipmentSelectorModal::GetStatBonusText(MorbleEquipmentSlotType slot, int32_t tier) {
    return MorbleScreenTexts::StatBonusText(slot, tier);
}

std::string MorbleEquipmentSelectorModal::ChainLabel(const std::string& toolChain) {
    return toolChain.empty() ? "STANDARD TOOL" : withCase(cleanedChain(toolChain), true);
}

// FindToolChain searches for these texts inside the evolution names with exact letter case, so
// they must stay spelled as in the evolution scheme. The default serves Helmet and any value
// without a case of its own.
const char* MorbleEquipmentSelectorModal::FallbackChainName(MorbleEquipmentSlotType slot) {
    switch (slot) {
        case MorbleEquipmentSlotType::Provisions: return "Restaurant - Bread";
        case MorbleEquipmentSlotType::Armor: return "Armor Workshop - Armor";
        case MorbleEquipmentSlotType::Backpack: return "Tailor Shop - Backpack";
        case MorbleEquipmentSlotType::Gloves: return "Armor Workshop - Gloves";
        case MorbleEquipmentSlotType::Boots: return "Armor Workshop - Boots";
        default: return "Armor Workshop - Helmet";
    }
}

// The slot number is cast straight to a part type, so the two enums must keep matching numbers for
// 1 to 5. Slot 3 gives part type 3, while 0 or 6 gives part type 0.
const Model::MorblePartModel* MorbleEquipmentSelectorModal::PartForSlot(const Model::MorbleModel& morble, MorbleEquipmentSlotType slot) {
    const int number = static_cast<int>(slot);
    return morble.GetPart(static_cast<Model::MorblePartType>(number >= 1 && number <= 5 ? number : 0));
}

// Looks the part up by type and name first and by id only if that finds nothing. An empty result
// is not an error: FindToolChain then goes straight to the slot's fallback chain.
std::string MorbleEquipmentSelectorModal::ToolChainOf(const Model::MorblePartModel* part) {
    auto* labour = Labor::LaborShiftService::Instance();
    if (!part || !labour || !labour->PartDatabase()) return {};
    auto config = labour->PartDatabase()->GetPart(part->type, part->name);
    if (!config) config = labour->PartDatabase()->GetPart(part->id);
    return config ? config->laborToolChain : std::string();
}

// Makes up to two passes over the scheme, and in each the first match in list order wins. The
// returned pointer shares ownership, so the chain stays alive while the caller reads it.
std::shared_ptr<const Blendora::Core::Configs::Data::EvolutionData> MorbleEquipmentSelectorModal::FindToolChain(const std::string& toolChain,
                                                                                                               MorbleEquipmentSlotType slot) {
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto level = configs ? configs->LevelConfig() : nullptr;
    const auto* list = level && level->EvolutionsScheme ? level->EvolutionsScheme->Evolution() : nullptr;
    if (!list) return nullptr;
    if (!toolChain.empty()) {
        // Both sides are lower-cased and the wanted words may stand anywhere in the name:
        // "03_Tailor_Shop" becomes "tailor shop", which is found in "Tailor Shop - Backpack".
        const std::string wanted = withCase(cleanedChain(toolChain), false);
        for (const auto& candidate : *list)
            if (candidate && withCase(candidate->Name, false).find(wanted) != std::string::npos) return candidate;
    }
    // Reached when the part names no chain and also when its named chain matched nothing.
    for (const auto& candidate : *list)
        if (candidate && candidate->Name.find(FallbackChainName(slot)) != std::string::npos) return candidate;
    return nullptr;
}

// A second picker destroys its own object and returns before it touches g_instance, so the first
// one stays in charge.
void MorbleEquipmentSelectorModal::awake() {
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    // The widgets are built first and then hidden by Close, so the picker starts out of sight but
    // ready for Open.
    EnsureModalUI();
    Close();
}

void MorbleEquipmentSelectorModal::onDestroy() {
    // The test keeps a destroyed duplicate from clearing the pointer to the picker still in use.
    if (g_instance == this) g_instance = nullptr;
}

// Called from both awake and Open. The _isBuilt flag makes later calls return at once, so the
// widgets and their click listeners are never added twice.
void MorbleEquipmentSelectorModal::EnsureModalUI() {
    if (_isBuilt) return;
    auto& self = gameObject();
    // Anchors at opposite corners with zero offsets stretch the modal over its whole parent.
    self.getOrAdd<RectTransform>().setAnchors({0, 0}, {1, 1}).setOffsetMin({0, 0}).setOffsetMax({0, 0});
    auto& backdrop = ScreenParts::Panel(self, "ModalBackdrop", Color(0, 0, 0, 0.75f));
    // As first sibling the backdrop lies behind the panel, so its closing click applies to the
    // area around the panel.
    backdrop.gameObject().setAsFirstSibling();
    backdrop.gameObject().add<Button>().onClick().addListener([this] { Close(); });
    auto& panel = ScreenParts::Panel(self, "ModalPanel", Color(0.08f, 0.11f, 0.16f, 0.98f), 0.5f, 0.5f, 0.5f, 0.5f).gameObject();
    panel.add<FitInParent>(1100.0f, 1360.0f, 24.0f);
    ScreenParts::Text(panel, "TitleText", "EQUIP TOOL", 34, Color(0.96f, 0.62f, 0.04f, 1), true, TextAnchor::MiddleLeft, 0.06f, 0.9f, 0.85f, 0.97f);
    ScreenParts::FlatButton(panel, "Btn_Close", Color(0.2f, 0.25f, 0.35f, 1), "X", 32, 0.87f, 0.9f, 0.96f, 0.97f).onClick().addListener([this] {
        Close();
    });
    _partInfoText = ScreenParts::Text(panel, "PartInfoText", "", 24, Color(0.8f, 0.85f, 0.92f, 1), false, TextAnchor::MiddleLeft, 0.06f, 0.83f,
                                      0.94f, 0.89f)
                        .handleAs<Label>();
    _tierRangeText = ScreenParts::Text(panel, "TierRangeText", "", 24, Color(0.02f, 0.71f, 0.83f, 1), false, TextAnchor::MiddleLeft, 0.06f,
                                       0.77f, 0.94f, 0.83f)
                         .handleAs<Label>();
    auto& scroll = ScreenParts::Box(panel, "ScrollArea", 0.05f, 0.05f, 0.95f, 0.75f);
    auto& scrollRect = scroll.add<ScrollRect>();
    scrollRect.setDirections(false, true).setMovementType(ScrollRect::MovementType::Clamped);
    auto& viewport = ScreenParts::Box(scroll, "Viewport", 0, 0, 1, 1);
    viewport.add<Image>(Color(1, 1, 1, 0.01f));
    viewport.add<Mask>(false);
    // The content hangs from the viewport's top edge: both vertical anchors are 1 and the pivot is
    // at the top. When the size fitter raises its height for more rows, it grows downwards and the
    // first row stays at the top. The zero size delta keeps it as wide as the viewport.
    auto& contentObject = ScreenParts::Box(viewport, "Content", 0, 1, 1, 1);
    contentObject.get<RectTransform>()->setPivot({0.5f, 1}).setSizeDelta({0, 0});
    contentObject.add<VerticalLayoutGroup>().setSpacing(14).setChildControlSize(true, true).setChildForceExpand(true, false);
    contentObject.add<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    scrollRect.setViewport(viewport.get<RectTransform>());
    scrollRect.setContent(contentObject.get<RectTransform>());
    _rowsContainer = contentObject.handle();
    auto& empty = ScreenParts::Panel(panel, "EmptyState", Color(0.12f, 0.16f, 0.23f, 0.8f), 0.08f, 0.15f, 0.92f, 0.7f).gameObject();
    _emptyStateText = ScreenParts::Text(empty, "EmptyText", "", 26, Color(0.7f, 0.75f, 0.85f, 1), false, TextAnchor::MiddleCenter, 0.08f, 0.08f,
                                        0.92f, 0.92f)
                          .handleAs<Label>();
    _emptyStateContainer = empty.handle();
    empty.setActive(false);
    _isBuilt = true;
}

bool MorbleEquipmentSelectorModal::IsShown() const { return gameObject().activeSelf(); }
// Reads the container's own flag, which Close does not reset, so it tells nothing about whether
// the picker itself is open.
bool MorbleEquipmentSelectorModal::EmptyStateShown() const {
    auto* empty = _emptyStateContainer.lock();
    return empty && empty->activeSelf();
}

// Clears the Morble and the inspector handle, so a later OnEquipOptionClicked does nothing. The
// rows stay until the next PopulateOptions, and so the click listener that led here is not
// destroyed while it runs.
void MorbleEquipmentSelectorModal::Close() {
    gameObject().setActive(false);
    _currentMorble.reset();
    _parentWindow = {};
}

// The Morble and slot must be stored before PopulateOptions, which reads them from the fields. A
// null parent is allowed and gives an empty handle; equipping then skips the inspector's redraw.
void MorbleEquipmentSelectorModal::Open(const Model::MorbleModelPtr& morble, MorbleEquipmentSlotType slot,
                                        MorblePaperDollInspectorWindow* parent) {
    _currentMorble = morble;
    _currentSlot = slot;
    _parentWindow = parent ? parent->handleAs<MorblePaperDollInspectorWindow>() : engine::Handle<MorblePaperDollInspectorWindow>();
    EnsureModalUI();
    gameObject().setActive(true);
    gameObject().setAsLastSibling();
    PopulateOptions();
}

// Used when no rows can be built because the scheme or the chain was not found. It does nothing
// unless both the container and its label still exist.
void MorbleEquipmentSelectorModal::ShowEmptyState(const std::string& message) {
    auto* empty = _emptyStateContainer.lock();
    auto* text = _emptyStateText.lock();
    if (!empty || !text) return;
    empty->setActive(true);
    text->setText(message);
}

// Rebuilds the whole list: removes the old rows, writes the two header texts, finds the chain,
// counts the owned elements and adds one row per tier.
void MorbleEquipmentSelectorModal::PopulateOptions() {
    if (!_currentMorble) return;
    // Rows go at once rather than later, so old ones do not share the layout with the new rows
    // added below. The option list is cleared with them because its handles point to those rows.
    for (auto& option : _options)
        if (auto* row = option.rowObject.lock()) row->destroyImmediate();
    _options.clear();
    if (auto* empty = _emptyStateContainer.lock()) empty->setActive(false);

    const Model::MorblePartModel* part = PartForSlot(*_currentMorble, _currentSlot);
    const std::string toolChain = ToolChainOf(part);
    // Without a part the slot's own name stands in, and the stage counts as 0 for the tier range.
    const std::string partText = part ? engine::formatString("{0} ({1})", part->name, Model::ToString(part->type)) : Equipment::ToString(_currentSlot);
    const int stage = part ? part->stage : 0;
    const auto [minTier, maxTier] = Configs::MorblePartConfigSO::GetTierRange(stage, false, 0);
    const std::string label = ChainLabel(toolChain);
    if (auto* t = _partInfoText.lock()) t->setText("Part: <b>" + partText + "</b> | Chain: <b>" + label + "</b>");
    if (auto* t = _tierRangeText.lock())
        t->setText(engine::formatString("Part Level: <b>Stage {0}</b> | Equipable Range: <b>Lv {1} to {2}</b>", stage, minTier, maxTier));

    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto level = configs ? configs->LevelConfig() : nullptr;
    // Both early exits come after the header texts are set, so the player still sees the part, its
    // chain and the tier range beside the message.
    if (!level || !level->EvolutionsScheme || !level->EvolutionsScheme->Evolution())
        return ShowEmptyState("Evolution scheme configuration not found.");
    const auto chain = FindToolChain(toolChain, _currentSlot);
    if (!chain) return ShowEmptyState("Required tool chain not found: " + label);

    // Counts are keyed by config id, and operator[] starts a new id at zero. Elements with an
    // empty id are left out, since they would all be pooled under one key.
    std::map<std::string, int32_t> storage, board;
    if (auto* inventory = DiContainer::TryGet<Blendora::Game::Services::InventoryServiceModel>())
        for (const auto& element : inventory->InventoryElements())
            if (const auto* config = configOf(element); config && !config->Id().empty()) ++storage[config->Id()];
    if (auto* field = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>())
        for (const auto& [cell, element] : field->FieldElements) {
            // An element reported as blocked cannot serve as a tool yet, so it adds nothing to the
            // board count.
            if (element && element->InfoParameters() && element->InfoParameters()->IsBlocked()) continue;
            if (const auto* config = configOf(element); config && !config->Id().empty()) ++board[config->Id()];
        }
    int32_t total = 0;
    // Tiers start at 1 and the chain at index 0, so tier 1 reads Chain[0]. Tiers beyond either end
    // are skipped: with a range of 4 to 7 and a chain of five elements, only tiers 4 and 5 get
    // rows.
    for (int32_t tier = minTier; tier <= maxTier; ++tier) {
        if (tier - 1 < 0 || static_cast<size_t>(tier - 1) >= chain->Chain.size()) continue;
        const auto& config = chain->Chain[static_cast<size_t>(tier - 1)];
        if (!config) continue;
        const int32_t inStorage = storage.contains(config->Id()) ? storage[config->Id()] : 0;
        const int32_t onBoard = board.contains(config->Id()) ? board[config->Id()] : 0;
        total += inStorage + onBoard;
        CreateOptionRow(config, tier, inStorage, onBoard);
    }
    // With a total of 0 the message appears although rows may have been made; those then all read
    // "OUT OF STOCK". It also appears when no tier produced a row.
    if (auto* empty = _emptyStateContainer.lock()) {
        empty->setActive(total == 0);
        if (total == 0)
            if (auto* t = _emptyStateText.lock())
                t->setText("You do not own any compatible tools for this part in your storage or on the board.\n\n" +
                           engine::formatString("Required Tool:\n<color=#F59E0B><b>{0}</b></color>\n(Lv {1} to {2})\n\n", label, minTier, maxTier) +
                           "Merge or produce this tool in the commercial center to equip it.");
    }
}

// Adds one row under the scroll content and records it in _options. The row gets no anchors
// because the content's vertical layout group places it.
void MorbleEquipmentSelectorModal::CreateOptionRow(const std::shared_ptr<const ElementConfig>& config, int32_t tier, int32_t storage,
                                                   int32_t board) {
    auto* container = _rowsContainer.lock();
    if (!container) return;
    auto& row = ScreenParts::Panel(*container, "Option_T" + std::to_string(tier), Color(0.12f, 0.16f, 0.23f, 1)).gameObject();
    // The layout group controls child heights, so the row's height has to come from this element.
    row.add<LayoutElement>().setMinHeight(150).setPreferredHeight(150);
    // The image starts fully transparent and turns white only once a sprite is set, so a tool
    // without an icon leaves a gap instead of a white square.
    auto& icon = ScreenParts::Box(row, "Icon", 0.03f, 0.12f, 0.18f, 0.88f).add<Image>(Color(1, 1, 1, 0));
    icon.setPreserveAspect(true);
    if (!config->CommonSettings.Icon.empty()) {
        icon.setSprite(Blendora::Game::Art::GameArt::ElementIcon(config->CommonSettings.Icon));
        icon.setColor(Color::white());
    }
    const std::string name = config->CommonSettings.Name.empty() ? engine::formatString("Tool Lv.{0}", tier) : config->CommonSettings.Name;
    ScreenParts::Text(row, "Title", engine::formatString("<b>{0}</b> <color=#9CA3AF>(Lv {1})</color>", name, tier), 28, Color::white(), false,
                      TextAnchor::MiddleLeft, 0.2f, 0.52f, 0.68f, 0.92f);
    ScreenParts::Text(row, "Effect", GetStatBonusText(_currentSlot, tier), 22, Color(0.06f, 0.72f, 0.51f, 1), false, TextAnchor::MiddleLeft,
                      0.2f, 0.08f, 0.68f, 0.5f);
    // One element in either place is enough: 0 in storage and 1 on the board enables the button.
    const bool owned = storage + board >= 1;
    auto& button = ScreenParts::FlatButton(row, "Btn_Equip", owned ? Color(0.06f, 0.72f, 0.51f, 1) : Color(0.2f, 0.25f, 0.35f, 0.5f),
                                           owned ? "EQUIP" : "OUT OF STOCK", 24, 0.7f, 0.2f, 0.96f, 0.8f);
    button.setInteractable(owned);
    if (!owned)
        if (auto* caption = ScreenParts::CaptionOf(&button.gameObject())) caption->setColor(Color(0.6f, 0.65f, 0.75f, 0.8f));
    // The listener captures its own copy, which also keeps the config alive. A reference into
    // _options would dangle once the vector grows or is cleared.
    EquipmentOptionUI option{config, tier, storage, board, row.handle(), button.handleAs<Button>()};
    if (owned) button.onClick().addListener([this, option] { OnEquipOptionClicked(option); });
    _options.push_back(option);
}

// Runs the equip request by Morble id. Every early return leaves the picker open and the Morble as
// it was on screen.
void MorbleEquipmentSelectorModal::OnEquipOptionClicked(const EquipmentOptionUI& option) {
    auto* roster = MorbleInventoryService::Instance();
    if (!_currentMorble || !option.config || !roster) return;
    const auto item = MorbleInventoryService::CreateEquipmentItemFromConfig(option.config.get(), _currentSlot);
    if (!item) return;
    std::string message;
    // On refusal the service may fill in a reason, which is shown as a toast. The picker stays
    // open so that another tier can be tried.
    if (!roster->EquipItem(_currentMorble->id, _currentSlot, item, &message)) {
        if (!message.empty()) CreatureScreensHost::ShowToast(message);
        return;
    }
    CreatureScreensHost::PlayCoinEarned();
    CreatureScreensHost::ShowToast("Equipped: " + item->name + "!");
    // The handle must be copied first because Close empties _parentWindow. Locking the copy gives
    // null if the inspector has been destroyed, and the redraw is then skipped.
    auto parent = _parentWindow;
    Close();
    if (auto* inspector = parent.lock()) inspector->RefreshAll();
}

}  // namespace Drevikon::Vozerud::UI
