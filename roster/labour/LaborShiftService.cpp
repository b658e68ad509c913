/*
 * Runs the labour shifts: a dispatch turns a Morble into a timed record in _activeShifts, keyed by
 * its id, and a claim turns a finished record into materials and currency and removes it. Lucky
 * chance and duration are worked out from the parts at dispatch and frozen into the record, while
 * yields are rolled at claim time. Dispatch, reduction, claim and snapshot restore each save
 * before raising the change event, so listeners see the new state. One live instance is kept:
 * awake() registers it, and start() loads the stored shifts, replacing whatever the table held.
 */
#include "roster/labour/LaborShiftService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/NumberFormat.h"
#include "roster/labour/LaborShiftJson.h"
#include "roster/labour/MorbleLaborAffinityService.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/state/GameClock.h"
#include "roster/state/GameStateDirtyMarker.h"

namespace Drevikon::Vozerud::Labor {

using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
using Configs::LaborResourceRegistry;
using Configs::MorbleLaborPerkType;
using Services::MorbleLaborAffinityService;

namespace {

// Never destroyed: a service still in the scene when the process ends is destroyed with the
// scene's statics, after the statics made later than those (this one included) are gone.
engine::Handle<LaborShiftService>& liveInstance() {
    static auto* instance = new engine::Handle<LaborShiftService>;
    return *instance;
}

UserServiceModel* userModel() { return DiContainer::TryGet<UserServiceModel>(); }

int32_t playerLevelOf(std::optional<int32_t> playerLevelOverride) {
    if (playerLevelOverride) return *playerLevelOverride;
    if (auto* user = userModel()) return user->Level().Value();
    return 0;
}

std::string shiftKindName(LaborShiftType type) {
    return type == LaborShiftType::Dungeon24h ? "Dungeon (24h)" : "Labor (8h)";
}

// Float percent inputs come from screens and snapshots: NaN counts as 0.
float finiteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

// The two fixed payouts (retreat supplies, labour without parts): both set, then both paid.
void payWoodAndStone(LaborShiftRewardResult& result, int32_t wood, int32_t stone, const char* line) {
    // Assigns the totals instead of adding to them, which relies on both callers arriving with no
    // materials in the result yet.
    result.materials[LaborResourceType::WoodPine] = wood;
    result.breakdown.push_back({line, LaborResourceType::WoodPine, wood});
    result.materials[LaborResourceType::StoneGranite] = stone;
    result.breakdown.push_back({line, LaborResourceType::StoneGranite, stone});
    PlayerMaterialsInventory::Instance().AddMaterial(LaborResourceType::WoodPine, wood);
    PlayerMaterialsInventory::Instance().AddMaterial(LaborResourceType::StoneGranite, stone);
}

void addCurrency(Blendora::Game::Services::ProtectedBindableInt& balance, int32_t amount) {
    // Widened to 64 bits before the addition, so a balance near the int32 limit cannot overflow
    // before Clamp sees the sum.
    balance.SetValue(Blendora::Game::Services::ProtectedBindableInt::Clamp(int64_t{balance.Value()} + amount));
}

}  // namespace

LaborShiftService* LaborShiftService::Instance() {
    LaborShiftService* live = liveInstance().lock();
    return (live && !live->gameObject().destroyed()) ? live : nullptr;
}

int32_t LaborShiftService::GetMaxWorkersForPlayerLevel(int32_t playerLevel) {
    if (playerLevel < 5) return 0;
    if (playerLevel <= 10) return 2;
    if (playerLevel <= 13) return 3;
    if (playerLevel == 14) return 4;
    return 5;
}

void LaborShiftService::awake() {
    // A second instance removes itself and returns before _isInstance is set; that flag keeps its
    // start() from loading shifts and its onDestroy() from clearing the handle of the first.
    if (LaborShiftService* live = Instance(); live && live != this) {
        gameObject().destroy();
        return;
    }
    liveInstance() = handleAs<LaborShiftService>();
    _isInstance = true;
    gameObject().dontDestroyOnLoad();
    if (!_random) _random = std::make_shared<EngineLaborRandom>();
}

void LaborShiftService::start() {
    if (!_isInstance) return;
    InitializeDependencies();
    LoadActiveShifts();
}

void LaborShiftService::onDestroy() {
    if (_isInstance && liveInstance().refersTo(this)) liveInstance() = {};
}

void LaborShiftService::SetPartDatabaseForTesting(std::shared_ptr<const Configs::MorblePartLaborDatabaseSO> database) {
    _partDatabase = std::move(database);
}

void LaborShiftService::SetRandom(std::shared_ptr<ILaborRandom> random) {
    _random = random ? std::move(random) : std::make_shared<EngineLaborRandom>();
}

bool LaborShiftService::IsMorbleWorking(std::string_view morbleId) const {
    return !morbleId.empty() && _activeShifts.contains(std::string(morbleId));
}

const LaborShiftActive* LaborShiftService::GetActiveShift(std::string_view morbleId) const {
    if (morbleId.empty()) return nullptr;
    const auto it = _activeShifts.find(std::string(morbleId));
    return it == _activeShifts.end() ? nullptr : &it->second;
}

// The pointers lead into the table itself: a claim, SetActiveShifts or LoadActiveShifts removes
// the records behind them, so use them at once and do not keep them.
std::vector<const LaborShiftActive*> LaborShiftService::GetAllActiveShifts() const {
    std::vector<const LaborShiftActive*> out;
    out.reserve(_activeShifts.size());
    for (const auto& [id, shift] : _activeShifts) out.push_back(&shift);
    return out;
}

void LaborShiftService::InitializeDependencies() {
    // Dispatch checks and claims call this again, so services registered after start() are still
    // found. Once everything is present, the early return skips the lookups.
    if (_isInitialized) return;
    const bool services = DiContainer::Has<UserServiceModel>() &&
                          DiContainer::Has<Blendora::Core::Services::IElementsStockService>() &&
                          DiContainer::Has<Blendora::Core::Services::IGameSaveService>();
    if (!_partDatabase)
        engine::Log::error(
            "[LaborShiftService] '_partDatabase' no esta asignado en el Inspector. El servicio de turnos laborales no se "
            "inicializara.");
    _isInitialized = services && _partDatabase;
}

// The first failing test supplies the reason, so a locked player gets the unlock message even with
// a null morble. The reason is also filled on success.
bool LaborShiftService::CanDispatchMorble(const Model::MorbleModel* morble, std::string& reason,
                                          std::optional<int32_t> playerLevelOverride) {
    InitializeDependencies();
    const int32_t level = playerLevelOf(playerLevelOverride);
    if (level < LaborUnlockLevel) {
        reason = engine::formatString("[LOCKED] Labor Shifts unlock at Player Level {0}!", LaborUnlockLevel);
        return false;
    }
    if (!morble) {
        reason = "Invalid Morble.";
        return false;
    }
    if (IsMorbleWorking(morble->id)) {
        reason = morble->name + " is already assigned to an active shift.";
        return false;
    }
    const int32_t slots = GetMaxWorkersForPlayerLevel(level);
    // Uses >= because SetActiveShifts does not check the slot limit, so the table may hold more
    // shifts than the level allows. At level 12 the limit is 3: two active shifts let another in,
    // three refuse it.
    if (static_cast<int64_t>(_activeShifts.size()) >= slots) {
        reason = engine::formatString("Squad full! ({0}/{1} active). Reach higher Player Level to unlock more slots.",
                                      static_cast<int64_t>(_activeShifts.size()), slots);
        return false;
    }
    reason = "Available for shift.";
    return true;
}

bool LaborShiftService::TryDispatchMorble(const Model::MorbleModel* morble, float durationSeconds, float yieldBonusPercent,
                                          float luckyProcBonusPercent, LaborShiftType shiftType, float dungeonSuccessRate,
                                          std::optional<int32_t> playerLevelOverride) {
    std::string reason;
    if (!CanDispatchMorble(morble, reason, playerLevelOverride)) {
        engine::Log::warning("[LaborShiftService] Cannot dispatch " + (morble ? morble->name : std::string()) + ": " + reason);
        return false;
    }
    LaborShiftActive shift;
    float chance = 0.015f;
    float reduction = 0.0f;
    // The Morble's stage sets this, not the part's. Stage 10 gives (10 / 10 + 1) / 100 = 0.02 for
    // each LuckyChance part; stages below 1 count as 1 and give 0.011.
    const float levelChance = (static_cast<float>(std::max(morble->stage, 1)) / 10.0f + 1.0f) / 100.0f;
    for (const auto& part : morble->parts) {
        // Every part is recorded, even one without a stage config, because the claim works out its
        // yields from this copy and not from the Morble.
        shift.parts.push_back({part.id, part.name, part.type, part.stage, part.classType});
        const auto* stage = MorbleLaborAffinityService::FindStageConfig(_partDatabase.get(), part.id, part.type, part.name,
                                                                        part.stage);
        if (!stage) continue;
        if (stage->perkType == MorbleLaborPerkType::LuckyChance) chance += levelChance;
        else if (stage->perkType == MorbleLaborPerkType::ResourceGathering && stage->luckyProcBonusPercent > 0.0f)
            chance += stage->luckyProcBonusPercent / 100.0f;
        if (stage->durationReductionPercent > 0.0f) reduction += stage->durationReductionPercent;
    }
    if (luckyProcBonusPercent > 0.0f) chance += luckyProcBonusPercent / 100.0f;
    // Starting from 0.015, one LuckyChance part at Morble stage 10 and a 5 percent bonus argument
    // give 0.015 + 0.02 + 0.05 = 0.085. The cap of 0.96 holds however many parts add up.
    shift.luckyProcChance = std::clamp(finiteOr0(chance), 0.0f, 0.96f);
    // Reductions add up before they are applied: two parts of 10 percent turn 28800 seconds into
    // 23040. At 100 percent or more the factor stops at 0, so the shift is ready at once.
    shift.durationSeconds = finiteOr0(durationSeconds) * std::clamp(1.0f - reduction / 100.0f, 0.0f, 1.0f);
    shift.startTimeUtcTicks = GameClock::UtcTicksNow();
    shift.morbleId = morble->id;
    shift.morbleName = morble->name;
    shift.morbleClass = morble->morbleClass;
    shift.shiftType = shiftType;
    shift.morbleLevel = morble->stage;
    shift.yieldBonusPercent = finiteOr0(yieldBonusPercent);
    shift.luckyProcBonusPercent = finiteOr0(luckyProcBonusPercent);
    shift.dungeonSuccessRate = finiteOr0(dungeonSuccessRate);

    // std::move only casts, so the key is read from shift.morbleId before the assignment empties
    // the record. After this line shift must not be read; stored is the live entry.
    auto& stored = _activeShifts[shift.morbleId] = std::move(shift);
    SaveActiveShifts();
    OnShiftStarted.raise(stored);
    OnShiftsStateChanged.raise();
    engine::Log::info(engine::formatString(
        "<color=cyan>[LaborShiftService]</color> {0} dispatched to {1} ({2:F0}s, LootBonus=+{3:F0}%, LuckyProc={4:F1}%).",
        stored.morbleName, shiftKindName(stored.shiftType), stored.durationSeconds, stored.yieldBonusPercent,
        stored.luckyProcChance * 100.0f));
    return true;
}

// Moves the start back and leaves durationSeconds alone, so progress, measured against the full
// duration, jumps ahead. With 600 seconds planned and 100 gone, a reduction of 300 takes the
// remaining time from 500 to 200. A shift that is already ready is refused.
bool LaborShiftService::TryReduceShiftDuration(std::string_view morbleId, float seconds) {
    auto it = morbleId.empty() ? _activeShifts.end() : _activeShifts.find(std::string(morbleId));
    if (it == _activeShifts.end() || !(seconds > 0.0f) || !std::isfinite(seconds)) return false;
    LaborShiftActive& shift = it->second;
    if (shift.RemainingSeconds() <= 0.0f) return false;
    const auto ticks = static_cast<int64_t>(static_cast<double>(seconds) * GameClock::TicksPerSecond);
    // The comparison adds to the minimum instead of subtracting first, so it detects an overflow
    // without causing one; a start too early to move that far is held at the lowest tick.
    shift.startTimeUtcTicks = shift.startTimeUtcTicks > std::numeric_limits<int64_t>::min() + ticks
                                  ? shift.startTimeUtcTicks - ticks
                                  : std::numeric_limits<int64_t>::min();
    SaveActiveShifts();
    OnShiftsStateChanged.raise();
    engine::Log::info(engine::formatString(
        "<color=green>[LaborShiftService]</color> Reduced shift duration for {0} by {1:F0}s. Remaining: {2:F0}s (IsReady={3}).",
        shift.morbleName, seconds, shift.RemainingSeconds(), shift.IsReady() ? "True" : "False"));
    return true;
}

int32_t LaborShiftService::rollInclusive(int32_t low, int32_t high) {
    // Range excludes its upper end, so 25 to 44 is asked as Range(25, 45). At the largest int32
    // the + 1 would overflow, so there the top value itself cannot be rolled.
    if (high >= std::numeric_limits<int32_t>::max()) return _random->Range(low, high);
    return _random->Range(low, high + 1);
}

// Adds to the total, since several parts can yield the same resource: amounts of 8 and 9 give one
// total of 17 and two breakdown lines. The clamp limits the reported total, while the inventory is
// handed each amount as it is.
void LaborShiftService::payMaterial(LaborShiftRewardResult& result, LaborResourceType type, int32_t amount, std::string line) {
    int32_t& total = result.materials[type];
    total = Blendora::Game::Services::ProtectedBindableInt::Clamp(int64_t{total} + amount);
    result.breakdown.push_back({std::move(line), type, amount});
    PlayerMaterialsInventory::Instance().AddMaterial(type, amount);
}

void LaborShiftService::claimDungeon(const LaborShiftActive& shift, float multiplier, int32_t level,
                                     LaborShiftRewardResult& result) {
    // The rate is a percentage compared with a roll from 0 to 100, so a rate of 100 cannot fail. A
    // scripted source sees this call before the loot rolls.
    const float roll = _random->Range(0.0f, 100.0f);
    result.isDungeonSuccess = roll <= shift.dungeonSuccessRate;
    auto* user = userModel();
    if (result.isDungeonSuccess) {
        result.statusMessage = "\xc2\xa1" "Expedici\xc3\xb3n Triunfal! " + shift.morbleName + " conquist\xc3\xb3 la Mazmorra de Veldara.";
        // Each level adds 5 percent: at level 20 the factor is 2, so a roll of 30 with a
        // multiplier of 1.5 pays 90. Rounding comes once, after both factors.
        const float levelFactor = static_cast<float>(level) * 0.05f + 1.0f;
        for (auto type : {LaborResourceType::OreIron, LaborResourceType::WoodPine, LaborResourceType::ArcaneSpiritClay,
                          LaborResourceType::HerbMedicinal, LaborResourceType::StoneGranite}) {
            const int32_t n = rollInclusive(25, 44);
            const int32_t amount = MorbleLaborAffinityService::RoundHalfToEven(multiplier * (levelFactor * static_cast<float>(n)));
            result.materials[type] = amount;
            result.breakdown.push_back({"Dungeon Loot: " + LaborResourceRegistry::GetDisplayName(type), type, amount});
            PlayerMaterialsInventory::Instance().AddMaterial(type, amount);
        }
        // Gold takes the yield multiplier but not the level factor, and vTarnel takes neither: a
        // roll of 500 at 1.5 pays 750 gold.
        const int32_t gold = MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(rollInclusive(400, 799)));
        const int32_t vTarnel = rollInclusive(20, 49);
        result.hasLuckyProc = true;
        result.luckyProcGold = gold;
        result.luckyProcVTarnel = vTarnel;
        result.luckyProcItemName = engine::formatString("+{0} Gold, +{1} vTARNEL", gold, vTarnel);
        if (user) {
            addCurrency(user->SoftCurrency(), gold);
            addCurrency(user->HardCurrency(), vTarnel);
        }
        return;
    }
    result.statusMessage = "\xc2\xa1" "Expedici\xc3\xb3n Peligrosa! La mazmorra fue demasiado hostil. " + shift.morbleName +
                           " se repleg\xc3\xb3 a salvo con suministros de emergencia.";
    const int32_t wood = MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(rollInclusive(10, 14)));
    const int32_t stone = MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(rollInclusive(8, 11)));
    payWoodAndStone(result, wood, stone, "Suministros de Repliegue");
}

void LaborShiftService::claimLabour(const LaborShiftActive& shift, float multiplier, int32_t level,
                                    LaborShiftRewardResult& result) {
    result.isDungeonSuccess = true;
    result.statusMessage = "Faena laboral completada con \xc3\xa9xito por " + shift.morbleName + ".";
    const auto [low, high] = MorbleLaborAffinityService::CalculatePartYieldRange(level);
    const auto scaled = [&](int32_t amount) {
        // A multiplier of 1 or less leaves the roll untouched, so a negative yield bonus does not
        // shrink a part's yield; 1.5 turns a roll of 10 into 15.
        return multiplier > 1.0f ? MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(amount)) : amount;
    };
    if (!shift.parts.empty()) {
        for (const auto& part : shift.parts) {
            auto perk = MorbleLaborPerkType::ResourceGathering;
            auto resource = LaborResourceType::None;
            if (const auto* stage = MorbleLaborAffinityService::FindStageConfig(_partDatabase.get(), part.partId, part.partType,
                                                                                part.partName, part.stage)) {
                perk = stage->perkType;
                resource = stage->primaryResource;
            }
            if (perk == MorbleLaborPerkType::ResourceGathering && resource == LaborResourceType::None)
                resource = MorbleLaborAffinityService::DefaultResourceForPartType(part.partType);
            // LuckyChance parts already had their effect on the chance at dispatch. They are
            // skipped before the roll, so they use up no random number.
            if (perk == MorbleLaborPerkType::LuckyChance || resource == LaborResourceType::None) continue;
            const int32_t amount = scaled(rollInclusive(low, high));
            if (amount < 1) continue;
            std::string gear = shift.yieldBonusPercent > 0.0f
                                   ? engine::formatString(" (+{0:F0}% Gear)", shift.yieldBonusPercent)
                                   : std::string();
            payMaterial(result, resource, amount,
                        engine::formatString("{0}: {1}{2}", Model::ToString(part.partType), part.partName, gear));
        }
    } else {
        // A shift without parts gets two separate rolls from the same range. The multiplier
        // applies here even below 1, unlike in scaled.
        const int32_t wood = MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(rollInclusive(low, high)));
        const int32_t stone = MorbleLaborAffinityService::RoundHalfToEven(multiplier * static_cast<float>(rollInclusive(low, high)));
        payWoodAndStone(result, wood, stone, "Labor General");
    }

    if (_random->Value() <= shift.luckyProcChance) {
        result.hasLuckyProc = true;
        auto* user = userModel();
        // A second draw picks the kind: vTarnel below 0.5, gold from there up to 0.85, and the
        // named item for the rest. The currency amounts take no multiplier.
        const float kind = _random->Value();
        if (kind < 0.5f) {
            result.luckyProcVTarnel = rollInclusive(15, 29);
            result.luckyProcItemName = engine::formatString("+{0} vTARNEL", result.luckyProcVTarnel);
            if (user) addCurrency(user->HardCurrency(), result.luckyProcVTarnel);
        } else if (kind < 0.85f) {
            result.luckyProcGold = rollInclusive(150, 349);
            result.luckyProcItemName = engine::formatString("+{0} Oro", result.luckyProcGold);
            if (user) addCurrency(user->SoftCurrency(), result.luckyProcGold);
        } else {
            result.luckyProcItemName = "Plano de Veldara";
        }
    }
}

bool LaborShiftService::TryClaimRewards(std::string_view morbleId, std::optional<LaborShiftRewardResult>& result) {
    result.reset();
    auto it = morbleId.empty() ? _activeShifts.end() : _activeShifts.find(std::string(morbleId));
    if (it == _activeShifts.end()) return false;
    if (it->second.RemainingSeconds() > 0.0f) return false;
    InitializeDependencies();
    // Gold and vTARNEL of a claim would be lost without a profile to credit: the shift waits.
    if (!userModel()) {
        engine::Log::warning("[LaborShiftService] Cannot claim rewards for " + it->second.morbleName +
                             ": no player profile is loaded yet.");
        return false;
    }
    // A copy, because the table entry is erased further down while its id and name are still
    // needed.
    const LaborShiftActive shift = it->second;
    LaborShiftRewardResult reward;
    reward.morbleId = shift.morbleId;
    reward.morbleName = shift.morbleName;
    reward.shiftType = shift.shiftType;
    // A bonus of 25 percent gives 1.25. The level below is raised to at least 1 because the
    // dispatch stores it unclamped.
    const float multiplier = 1.0f + shift.yieldBonusPercent / 100.0f;
    const int32_t level = std::max(shift.morbleLevel, 1);
    if (shift.IsDungeon()) claimDungeon(shift, multiplier, level, reward);
    else claimLabour(shift, multiplier, level, reward);

    if (auto* save = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>())
        engine::Tasks::run(save->Save(Blendora::Core::Saves::GameSaveType::User | Blendora::Core::Saves::GameSaveType::Stock));
    // Removed before the events, so a listener no longer finds the Morble working and the same
    // shift cannot be claimed again.
    _activeShifts.erase(shift.morbleId);
    SaveActiveShifts();
    result = std::move(reward);
    OnShiftClaimed.raise(*result);
    OnShiftsStateChanged.raise();
    engine::Log::info(engine::formatString(
        "<color=green>[LaborShiftService]</color> Claimed rewards for {0}. Resources count: {1}. LuckyProc={2} ({3}).",
        result->morbleName, static_cast<int64_t>(result->materials.size()), result->hasLuckyProc ? "True" : "False",
        result->luckyProcItemName));
    return true;
}

// Replaces the whole table; null simply empties it. Records with an empty id are dropped because
// lookups treat that id as no Morble, and of two records with the same id the later one stays.
void LaborShiftService::SetActiveShifts(const std::vector<LaborShiftActive>* shifts) {
    _activeShifts.clear();
    if (shifts)
        for (const auto& shift : *shifts)
            if (!shift.morbleId.empty()) _activeShifts[shift.morbleId] = shift;
    SaveActiveShifts();
    OnShiftsStateChanged.raise();
    engine::Log::info(engine::formatString("[LaborShiftService] SetActiveShifts restored {0} active shifts from snapshot.",
                                           static_cast<int64_t>(_activeShifts.size())));
}

void LaborShiftService::SaveActiveShifts() {
    GameStateDirtyMarker::MarkDirty();
    // The copy holds the full table each time, so a claim of the last shift overwrites it with an
    // empty list.
    if (_keepsLocalCopy) engine::Prefs::setString(LocalShiftsKey, WriteShiftListWrapper(GetAllActiveShifts()));
}

void LaborShiftService::LoadActiveShifts() {
    _activeShifts.clear();
    // Merges by id over what is already loaded, so in a clash the local copy, read second, wins
    // over the entry read first.
    const auto adopt = [this](const std::vector<LaborShiftActive>& shifts) {
        for (const auto& shift : shifts)
            if (!shift.morbleId.empty()) _activeShifts[shift.morbleId] = shift;
    };
    if (engine::Prefs::hasKey(ShiftsSaveKey)) {
        const std::string text = engine::Prefs::getString(ShiftsSaveKey);
        std::string why;
        // Empty text counts as a valid list without shifts, so its key is deleted too; the parser
        // would refuse it as not being JSON.
        auto shifts = text.empty() ? std::optional<std::vector<LaborShiftActive>>(std::vector<LaborShiftActive>{})
                                   : ParseShiftListWrapper(text, &why);
        if (shifts) {
            // Deleted only once read: an entry that cannot be read yet is kept for a later build.
            engine::Prefs::deleteKey(ShiftsSaveKey);
            engine::Prefs::save();
            adopt(*shifts);
        } else {
            engine::Log::error("[LaborShiftService] Error migrating legacy active shifts: " + why);
        }
    }
    // This key stays in place after reading, as SaveActiveShifts keeps rewriting it. An unreadable
    // copy is logged and adds nothing.
    if (_keepsLocalCopy && engine::Prefs::hasKey(LocalShiftsKey)) {
        std::string why;
        if (auto shifts = ParseShiftListWrapper(engine::Prefs::getString(LocalShiftsKey), &why)) adopt(*shifts);
        else engine::Log::error("[LaborShiftService] The kept shifts could not be read: " + why);
    }
}

}  // namespace Drevikon::Vozerud::Labor
