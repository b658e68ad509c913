/*
 * Keeps the level of each mall building and carries out what depends on it: the check and payment
 * for an upgrade, the generator reward, the plot's look and the answer on whether a generator
 * merge is allowed. awake claims the single live instance and binds it in the container; start
 * then fills in the levels from the unlock table, at once if one was given, else when the configs
 * have loaded. TryUpgradeBuilding checks, pays, raises the level, delivers, starts a save and
 * raises the events, in that order; the direct setters skip the check and the payment.
 */
#include "mall/buildings/MallBuildingService.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "board/messages/UpdateStockMessage.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/text/AsciiCase.h"
#include "roster/materials/PlayerMaterialsInventory.h"

namespace Drevikon::Mall {

using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::Messages::IMessageBus;
using Blendora::Core::Saves::GameSaveType;
using Blendora::Core::Services::IBuildingLevelsService;
using Blendora::Game::Services::IGeneratorMergeValidator;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Configs::Progression::MallTycoonUnlocksConfig;
using Configs::Progression::TycoonBuildingUpgradeData;
using Vozerud::Configs::LaborResourceType;
using Vozerud::Labor::PlayerMaterialsInventory;

namespace {

// Returns a reference to the pointer, so awake and onDestroy can assign through it.
MallBuildingService*& liveInstance() {
    static MallBuildingService* instance = nullptr;
    return instance;
}

// Only the text is lowered, so the word must be given in lower case. The position must not be
// beyond the end of the text, or the unsigned subtraction would wrap round.
bool startsWithIgnoringCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The range from tab to carriage return takes in the line feed, vertical tab and form feed between
// them.
bool isBlankOrUnderscore(char c) { return c == '_' || c == ' ' || (c >= '\t' && c <= '\r'); }

// Replaces the first of each placeholder: "Insufficient Gold ({0}/{1})" with 50 and 120 becomes
// "Insufficient Gold (50/120)". A text without a placeholder is left as it is.
std::string fill(std::string text, const std::string& a, const std::string& b = {}) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
    if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
    return text;
}

}  // namespace

// A service marked destroyed no longer counts, even before onDestroy has cleared the pointer, so a
// new one can take its place in awake.
MallBuildingService* MallBuildingService::Instance() {
    auto* instance = liveInstance();
    return instance && !instance->destroyed() ? instance : nullptr;
}

// Level 0 is a building not yet constructed; the restaurant alone starts out built.
int MallBuildingService::DefaultLevel(std::string_view buildingId) { return buildingId == RestaurantId ? 1 : 0; }

// Finds the first keyword followed by digits, with only blanks or underscores allowed between
// them. "Bakery_Lv_03" gives 3 and "Level 12" gives 12, while "Lv.5" gives 0 because the dot
// breaks the match. A result of 0 means that no usable level was found, and CanMergeGenerator then
// takes no demand from the name.
int MallBuildingService::ExtractLevelFromName(std::string_view name) {
    static constexpr std::string_view keywords[] = {"lv", "level", "nivel"};
    for (size_t i = 0; i < name.size(); ++i) {
        for (const auto keyword : keywords) {
            if (!startsWithIgnoringCase(name, i, keyword)) continue;
            size_t j = i + keyword.size();
            while (j < name.size() && isBlankOrUnderscore(name[j])) ++j;
            size_t end = j;
            while (end < name.size() && isDigit(name[end])) ++end;
            if (end == j) continue;  // no digits here: the pattern fails at this keyword
            // "0?" takes one leading zero when more digits follow it.
            if (name[j] == '0' && end - j >= 2) ++j;
            // Wider than the result, so the limit can be tested after each digit before anything
            // overflows: 2147483648 gives 0, not a wrapped number.
            std::int64_t value = 0;
            for (size_t k = j; k < end; ++k) {
                value = value * 10 + (name[k] - '0');
                if (value > std::numeric_limits<std::int32_t>::max()) return 0;
            }
            return static_cast<int>(value);
        }
    }
    return 0;
}

void MallBuildingService::awake() {
    // A second service removes its own object and binds nothing, so the first keeps its levels and
    // its place in the container.
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    liveInstance() = this;
    if (DiContainer::Has<IBuildingLevelsService>()) {
        engine::Log::warning("[MallBuildingService] Other building levels are bound; the orders keep asking them.");
    } else {
        DiContainer::RegisterInstance<IBuildingLevelsService>(static_cast<IBuildingLevelsService&>(*this));
        // Remembers that the binding is this object's own, so onDestroy does not drop one that
        // another service made.
        _registeredAsLevels = true;
    }
    if (DiContainer::Has<IGeneratorMergeValidator>()) {
        engine::Log::warning("[MallBuildingService] Another merge validator is bound; generator merges keep its answer.");
        return;
    }
    DiContainer::RegisterInstance<IGeneratorMergeValidator>(static_cast<IGeneratorMergeValidator&>(*this));
    _registeredAsValidator = true;
}

void MallBuildingService::start() {
    // Stops a duplicate that awake has turned away from loading levels, should start still reach
    // it.
    if (liveInstance() != this) return;
    resolveServices();
    if (_unlocksConfig)
        loadDefaultLevels(true);
    else
        _tableLoad = engine::Tasks::run(loadShippedTableWhenConfigsLoad(), handle());
}

void MallBuildingService::onDestroy() {
    // The waiting task writes to this object's members, so it must not go on after the object's
    // end.
    _tableLoad.cancel();
    // The board looks the validator up at every merge: it must never find a dead one.
    if (_registeredAsValidator && DiContainer::TryGet<IGeneratorMergeValidator>() == this)
        DiContainer::Drop<IGeneratorMergeValidator>();
    _registeredAsValidator = false;
    // The flag alone is not enough: the binding may have been replaced since awake, and another
    // object's must stay.
    if (_registeredAsLevels && DiContainer::TryGet<IBuildingLevelsService>() == this)
        DiContainer::Drop<IBuildingLevelsService>();
    _registeredAsLevels = false;
    if (liveInstance() == this) liveInstance() = nullptr;
}

// Only warns. The bus is looked up again at each delivery, so one registered later is still used.
void MallBuildingService::resolveServices() {
    if (!DiContainer::Has<IMessageBus>())
        engine::Log::warning(
            "[MallBuildingService] IMessageBus no estaba registrado al inicializar dependencias; los eventos de edificios no "
            "se propagaran en esta sesion.");
    _isInitialized = true;
}

// Waits for the level config because reading the table looks up its elements by id through the
// configs service. If the service, the text or a readable table is missing, the task ends with no
// table: upgrades are then not available and merges are not held back.
engine::Task<> MallBuildingService::loadShippedTableWhenConfigsLoad() {
    // A named local: g++ 12 destroys an awaited temporary's captures twice.
    auto configsLoaded = engine::waitUntil([] {
        auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
        return configs && configs->LevelConfig() != nullptr;
    });
    co_await configsLoaded;
    if (_unlocksConfig) co_return;  // given meanwhile
    // Looked up afresh, as the pointer found inside the wait was local to it.
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto text = engine::Resources::loadText(MallTycoonUnlocksConfig::ResourcePath);
    if (!configs || !text) co_return;
    auto table = Configs::Progression::ReadMallTycoonUnlocksConfig(
        *text, [configs](std::string_view id) { return configs->GetConfig(id); });
    if (!table) co_return;
    _unlocksConfig = std::make_shared<const MallTycoonUnlocksConfig>(std::move(*table));
    loadDefaultLevels(true);
}

// Swaps the table and nothing else: levels, plots and listeners are not touched. Given before
// start, the table is loaded there; given during the wait for the configs, it makes the shipped
// table step aside.
void MallBuildingService::SetUnlocksConfig(std::shared_ptr<const MallTycoonUnlocksConfig> config) {
    _unlocksConfig = std::move(config);
}

// Replaces the whole list and skips null entries. The plots are not redrawn here; they get their
// look when a level is next loaded or set.
void MallBuildingService::SetPlots(std::vector<MallBuildingPlot*> plots) {
    _plots.clear();
    for (auto* p : plots)
        if (p) _plots.push_back(p->handleAs<MallBuildingPlot>());
}

std::vector<MallBuildingPlot*> MallBuildingService::Plots() const {
    std::vector<MallBuildingPlot*> out;
    for (const auto& p : _plots)
        if (auto* plot = p.lock()) out.push_back(plot);
    return out;
}

// The first live plot with the id wins, so a second plot with the same id would not be redrawn.
MallBuildingPlot* MallBuildingService::plotFor(std::string_view buildingId) const {
    for (const auto& p : _plots)
        if (auto* plot = p.lock(); plot && plot->BuildingId() == buildingId) return plot;
    return nullptr;
}

void MallBuildingService::showLevelOnPlot(const std::string& buildingId, int level) {
    if (auto* plot = plotFor(buildingId)) plot->UpgradeVisual(plot->GetPrefabForLevel(level), level);
}

// With keepSet a level already in the map survives and only the gaps get defaults; without it the
// table's buildings go back to their defaults. A building set to 4 stays at 4 in the first case
// and drops to 0 in the second, or to 1 for the restaurant. Levels under ids that the table lacks
// are left alone either way.
void MallBuildingService::loadDefaultLevels(bool keepSet) {
    if (!_unlocksConfig) return;
    for (const auto& building : _unlocksConfig->Buildings) {
        const auto set = _buildingLevels.find(building.BuildingId);
        const int level = keepSet && set != _buildingLevels.end() ? set->second : DefaultLevel(building.BuildingId);
        _buildingLevels[building.BuildingId] = level;
        // An obsolete per-building record; levels live in the cloud snapshot now.
        const std::string key = LevelPrefsPrefix + building.BuildingId;
        if (engine::Prefs::hasKey(key)) engine::Prefs::deleteKey(key);
        showLevelOnPlot(building.BuildingId, level);
    }
    // Raised once after the loop, so listeners see the finished set of levels and not a
    // half-filled one.
    OnMallStateChanged.raise();
}

void MallBuildingService::ResetToDefaults() { loadDefaultLevels(false); }

// An id with no stored level is not an error: it reads as its default, so callers need not check
// that it is known.
int MallBuildingService::GetBuildingLevel(std::string_view buildingId) const {
    const auto it = _buildingLevels.find(buildingId);
    return it != _buildingLevels.end() ? it->second : DefaultLevel(buildingId);
}

const Configs::Progression::TycoonBuildingData* MallBuildingService::GetBuildingData(std::string_view buildingId) const {
    return _unlocksConfig ? _unlocksConfig->GetBuilding(buildingId) : nullptr;
}

// Gives the entry for the level above the present one, so level 3 yields the entry for 4. At 10
// there is none, and without a table there is none at any level.
const TycoonBuildingUpgradeData* MallBuildingService::GetNextUpgrade(std::string_view buildingId) const {
    const int level = GetBuildingLevel(buildingId);
    if (!_unlocksConfig || level > 9) return nullptr;
    return _unlocksConfig->GetBuildingUpgrade(buildingId, level + 1);
}

UserServiceModel* MallBuildingService::userModel() const { return DiContainer::TryGet<UserServiceModel>(); }

// Changes nothing but the reason. The tests run from level cap to materials and stop at the first
// obstacle, so the reason names one shortage even when there are several. When the result is true,
// GetNextUpgrade has an entry for the building, which TryUpgradeBuilding relies on.
bool MallBuildingService::CanUpgradeBuilding(std::string_view buildingId, std::string& failureReason) const {
    failureReason.clear();
    const int level = GetBuildingLevel(buildingId);
    if (level >= MaxLevel) {
        failureReason = "Max Level (10) Reached";
        return false;
    }
    const auto* entry = GetNextUpgrade(buildingId);
    if (!entry) {
        failureReason = "Upgrade not available";
        return false;
    }
    auto* user = userModel();
    int required = entry->RequiredPlayerLevel;
    // The first construction must meet both limits: if the entry asks for player level 3 and the
    // building unlocks at 5, then 5 is required.
    if (level == 0)
        if (const auto* building = GetBuildingData(buildingId)) required = std::max(required, building->UnlockPlayerLevel);
    // Without a user model the player counts as level 1 with empty purses, so an upgrade that
    // costs gold or vTARNEL is refused.
    const int playerLevel = user ? user->Level().Value() : 1;
    if (playerLevel < required) {
        failureReason = fill("Requires Player Level {0}", std::to_string(required));
        return false;
    }
    const int gold = user ? user->SoftCurrency().Value() : 0;
    if (gold < entry->GoldCost) {
        failureReason = fill("Insufficient Gold ({0}/{1})", std::to_string(gold), std::to_string(entry->GoldCost));
        return false;
    }
    const int hard = user ? user->HardCurrency().Value() : 0;
    if (entry->VTarnelCost > 0 && hard < entry->VTarnelCost) {
        failureReason = fill("Insufficient vTARNEL ({0}/{1})", std::to_string(hard), std::to_string(entry->VTarnelCost));
        return false;
    }
    auto& materials = PlayerMaterialsInventory::Instance();
    const struct {
        int cost;
        LaborResourceType type;
        const char* text;
    } needs[] = {{entry->WoodCost, LaborResourceType::WoodPine, "Insufficient Wood ({0}/{1})"},
                 {entry->StoneCost, LaborResourceType::StoneGranite, "Insufficient Stone ({0}/{1})"},
                 {entry->IronCost, LaborResourceType::OreIron, "Insufficient Iron ({0}/{1})"}};
    for (const auto& need : needs) {
        const int held = materials.GetAmount(need.type);
        if (need.cost > 0 && held < need.cost) {
            failureReason = fill(need.text, std::to_string(held), std::to_string(need.cost));
            return false;
        }
    }
    return true;
}

// Takes the three materials one after another, leaving out those that cost nothing. If 20 wood is
// taken and the stone then fails, the 20 wood is added back and the result is false.
bool MallBuildingService::spendMaterials(const TycoonBuildingUpgradeData& entry) {
    auto& materials = PlayerMaterialsInventory::Instance();
    const std::pair<LaborResourceType, int> costs[] = {{LaborResourceType::WoodPine, entry.WoodCost},
                                                       {LaborResourceType::StoneGranite, entry.StoneCost},
                                                       {LaborResourceType::OreIron, entry.IronCost}};
    std::vector<std::pair<LaborResourceType, int>> spent;
    for (const auto& [type, cost] : costs) {
        if (cost <= 0) continue;
        if (!materials.TryConsumeMaterial(type, cost)) {
            // All or nothing: what was already taken goes back.
            for (const auto& [back, amount] : spent) materials.AddMaterial(back, amount);
            return false;
        }
        spent.emplace_back(type, cost);
    }
    return true;
}

bool MallBuildingService::TryUpgradeBuilding(const std::string& buildingId) {
    std::string reason;
    if (!CanUpgradeBuilding(buildingId, reason)) {
        engine::Log::warning("[MallBuildingService] Cannot upgrade " + buildingId + ": " + reason);
        return false;
    }
    // Copied, because the pointer leads into the table and a callback raised further down could
    // replace that table while the entry is still in use.
    const TycoonBuildingUpgradeData entry = *GetNextUpgrade(buildingId);
    const int oldLevel = GetBuildingLevel(buildingId);
    // Materials first: they are the only part that can still fail, and a failure charges nothing.
    if (!spendMaterials(entry)) {
        engine::Log::warning("[MallBuildingService] Cannot upgrade " + buildingId + ": the materials changed while paying.");
        return false;
    }
    // With no user model nothing is charged; the check has let through only upgrades with no gold
    // or vTARNEL cost in that case.
    if (auto* user = userModel()) {
        user->SoftCurrency().SetValue(user->SoftCurrency().Value() - entry.GoldCost);
        if (entry.VTarnelCost > 0) user->HardCurrency().SetValue(user->HardCurrency().Value() - entry.VTarnelCost);
    }
    const int newLevel = oldLevel + 1;
    // Stored before the reward, the save and the events, so whatever reads the level from there on
    // gets the new one.
    _buildingLevels[buildingId] = newLevel;
    showLevelOnPlot(buildingId, newLevel);
    if (entry.GeneratorReward) deliverGenerator(entry.GeneratorReward, true);
    // Started once payment, level and reward are in place, so the save does not begin halfway
    // through the upgrade. It is not waited for: a true result means that the upgrade was made,
    // not that it has been stored.
    if (auto* save = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        engine::Tasks::run(save->Save(GameSaveType::Field | GameSaveType::User | GameSaveType::Stock));
    else
        engine::Log::warning("[MallBuildingService] No save service: the upgrade of " + buildingId + " is not saved now.");
    OnBuildingUpgraded.raise(buildingId, newLevel);
    OnMallStateChanged.raise();
    engine::Log::info("<color=#FFA500>[MallBuildingService] Successfully " +
                      std::string(oldLevel == 0 ? "constructed" : "upgraded") + " " + buildingId + " to Level " +
                      std::to_string(newLevel) + "!</color>");
    return true;
}

// The generator must not be null, as its name is read for the log; the callers test this first.
void MallBuildingService::deliverGenerator(const ElementConfigPtr& generator, bool log) {
    auto* stock = DiContainer::TryGet<Blendora::Core::Services::IElementsStockService>();
    if (!stock) {
        engine::Log::warning("[MallBuildingService] No reward stock: the generator reward is not delivered.");
        return;
    }
    stock->Add(generator);
    // Sent after the generator is in the stock, so a listener that looks at once will find it.
    // With no bus the generator is still in the stock.
    if (auto* bus = DiContainer::TryGet<IMessageBus>()) bus->Fire(Blendora::Game::Messages::UpdateStockMessage{});
    if (log)
        engine::Log::info("<color=#00FF00>[MallBuildingService] Delivered generator reward " + generator->AssetName +
                          " to Stock Queue!</color>");
}

// Sets a level without payment, reward or save. It raises only the general change event, so
// listeners to upgrades are not told. An empty id is ignored, and levels are held to the range: 14
// becomes 10 and -2 becomes 0.
void MallBuildingService::SetBuildingLevel(const std::string& buildingId, int level) {
    if (buildingId.empty()) return;
    level = std::clamp(level, 0, MaxLevel);
    _buildingLevels[buildingId] = level;
    showLevelOnPlot(buildingId, level);
    OnMallStateChanged.raise();
}

// Unlike SetBuildingLevel, this also raises the upgrade event, even when the level falls or stays
// the same, and can deliver a reward. Only the entry for the level reached counts: going from 2 to
// 5 delivers the reward of 5, not those of 3 and 4.
void MallBuildingService::ForceSetBuildingLevel(const std::string& buildingId, int newLevel, bool deliverReward) {
    // Held to the levels the table and the snapshot know, as every other setter is.
    newLevel = std::clamp(newLevel, 0, MaxLevel);
    _buildingLevels[buildingId] = newLevel;
    showLevelOnPlot(buildingId, newLevel);
    if (newLevel > 0 && deliverReward && _unlocksConfig)
        if (const auto* entry = _unlocksConfig->GetBuildingUpgrade(buildingId, newLevel); entry && entry->GeneratorReward)
            deliverGenerator(entry->GeneratorReward, false);
    OnBuildingUpgraded.raise(buildingId, newLevel);
    OnMallStateChanged.raise();
}

// Buildings are asked in table order, and the first with a claim on the merge result decides. A
// claim comes from an upgrade entry that rewards the same generator or, failing that, from the
// building's name and a level inside the generator's name. With either generator or the table
// missing, the merge is allowed.
bool MallBuildingService::CanMergeGenerator(const ElementConfigPtr& currentConfig, const ElementConfigPtr& nextConfig,
                                            std::string& failureReason) {
    failureReason.clear();
    if (!currentConfig || !nextConfig || !_unlocksConfig) return true;
    const std::string resultName = engine::asciiLower(nextConfig->AssetName);
    for (const auto& building : _unlocksConfig->Buildings) {
        const std::string shownName = building.DisplayName.empty() ? building.BuildingId : building.DisplayName;
        const int level = GetBuildingLevel(building.BuildingId);
        for (const auto& entry : building.Upgrades) {
            if (!entry.GeneratorReward) continue;
            // The ids are compared as well as the pointers, so two separate objects for the same
            // generator still match.
            if (entry.GeneratorReward != nextConfig && entry.GeneratorReward->Id() != nextConfig->Id()) continue;
            // With the building at level 3 and the entry at 5, the merge is refused and the reason
            // asks for level 5.
            if (level >= entry.UpgradeLevel) return true;
            failureReason = fill("Requires {0} Lv. {1} in Mall to merge!", shownName, std::to_string(entry.UpgradeLevel));
            return false;
        }
        // An empty id would be found in any name and so claim every generator; the display name is
        // tested for the same reason below.
        if (building.BuildingId.empty()) continue;
        const std::string id = engine::asciiLower(building.BuildingId);
        const std::string display = engine::asciiLower(building.DisplayName);
        const bool named = resultName.find(id) != std::string::npos ||
                           (!display.empty() && resultName.find(display) != std::string::npos);
        if (!named) continue;
        // For a result named "Bakery_Lv_04", a building with the id "bakery" must be at level 4 or
        // above. A name without a level makes no claim, and the search goes on to the next
        // building.
        const int needed = ExtractLevelFromName(nextConfig->AssetName);
        if (needed < 1) continue;
        if (level >= needed) return true;
        failureReason = fill("Requires {0} Lv. {1} in Mall to merge!", shownName, std::to_string(needed));
        return false;
    }
    // No building has a claim on this generator, so the mall does not hold the merge back.
    return true;
}

}  // namespace Drevikon::Mall
