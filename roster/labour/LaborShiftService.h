#pragma once
// Timed labour shifts and dungeon runs. A Morble may be on one shift at a time; the player level
// gates labour (level 5) and sets how many shifts may run at once. A shift records the Morble's
// parts, perks and duration at dispatch; remaining time is computed on demand from the game
// clock (nothing ticks); energy drinks move a shift's start back; a claim of a finished shift
// pays materials, gold and vTARNEL and frees the slot.
//
// A scene singleton kept across scene loads: a second copy destroys its own object. The running
// shifts travel in the cloud snapshot (GetAllActiveShifts / SetActiveShifts); the obsolete
// stored preference is migrated once at start. In the sandbox session, with no cloud, the
// shifts are also kept in a local stored preference so that they survive a restart.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "roster/labour/LaborRandom.h"
#include "roster/labour/LaborShiftRecords.h"
#include "roster/labour/MorblePartLaborDatabaseSO.h"
#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Labor {

class LaborShiftService : public engine::Component {
public:
    static constexpr int32_t LaborUnlockLevel = 5;
    // The obsolete stored preference, read once and migrated.
    static constexpr const char* ShiftsSaveKey = "Tarnel_Active_Labor_Shifts";
    // The sandbox session's own copy of the running shifts.
    static constexpr const char* LocalShiftsKey = "Pellucine_Local_Labor_Shifts";

    // The live service, or null.
    static LaborShiftService* Instance();

    static int32_t GetMaxWorkersForPlayerLevel(int32_t playerLevel);

    bool IsMorbleWorking(std::string_view morbleId) const;
    // Null for an empty id or no shift.
    const LaborShiftActive* GetActiveShift(std::string_view morbleId) const;
    // The live records, not copies.
    std::vector<const LaborShiftActive*> GetAllActiveShifts() const;
    // Snapshot restore: entries without a Morble id are skipped; a later duplicate wins.
    void SetActiveShifts(const std::vector<LaborShiftActive>* shifts);

    bool CanDispatchMorble(const Model::MorbleModel* morble, std::string& reason,
                           std::optional<int32_t> playerLevelOverride = std::nullopt);
    bool TryDispatchMorble(const Model::MorbleModel* morble, float durationSeconds, float yieldBonusPercent,
                           float luckyProcBonusPercent, LaborShiftType shiftType, float dungeonSuccessRate,
                           std::optional<int32_t> playerLevelOverride = std::nullopt);
    bool TryReduceShiftDuration(std::string_view morbleId, float seconds);
    // Refused (false, the shift kept) with time remaining, and without a user model to credit.
    bool TryClaimRewards(std::string_view morbleId, std::optional<LaborShiftRewardResult>& result);

    const Configs::MorblePartLaborDatabaseSO* PartDatabase() const { return _partDatabase.get(); }
    void SetPartDatabaseForTesting(std::shared_ptr<const Configs::MorblePartLaborDatabaseSO> database);
    void SetPartDatabase(std::shared_ptr<const Configs::MorblePartLaborDatabaseSO> database) {
        SetPartDatabaseForTesting(std::move(database));
    }
    void SetRandom(std::shared_ptr<ILaborRandom> random);
    // Sandbox: keep the running shifts in LocalShiftsKey too, and read them back at start.
    void SetKeepsLocalCopy(bool keep) { _keepsLocalCopy = keep; }

    // Start-up steps; start() runs both. Public for hosts that drive the service by hand.
    void InitializeDependencies();
    void LoadActiveShifts();

    Blendora::Core::Utils::Event<const LaborShiftActive&> OnShiftStarted;
    Blendora::Core::Utils::Event<const LaborShiftRewardResult&> OnShiftClaimed;
    Blendora::Core::Utils::Event<> OnShiftsStateChanged;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void SaveActiveShifts();
    int32_t rollInclusive(int32_t low, int32_t high);
    void payMaterial(LaborShiftRewardResult& result, LaborResourceType type, int32_t amount, std::string line);
    void claimDungeon(const LaborShiftActive& shift, float multiplier, int32_t level, LaborShiftRewardResult& result);
    void claimLabour(const LaborShiftActive& shift, float multiplier, int32_t level, LaborShiftRewardResult& result);

    // Saved in the cloud snapshot (and, in the sandbox, the local copy):
    std::unordered_map<std::string, LaborShiftActive> _activeShifts;
    // Content and services (not saved):
    std::shared_ptr<const Configs::MorblePartLaborDatabaseSO> _partDatabase;
    std::shared_ptr<ILaborRandom> _random;
    // The user model, stock and save services are asked of the container at each use: the
    // service outlives the board scene that owns them.
    bool _isInitialized = false;
    bool _keepsLocalCopy = false;
    bool _isInstance = false;
};

}  // namespace Drevikon::Vozerud::Labor
