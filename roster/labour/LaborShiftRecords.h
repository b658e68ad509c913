#pragma once
// The records of labour: one running shift as it travels in the cloud snapshot, the parts it
// recorded at dispatch, and the outcome of a claim.
#include <cstdint>
#include <string>
#include <vector>

#include "roster/labour/InsertionOrderedMap.h"
#include "roster/materials/LaborResourceType.h"
#include "roster/model/MorbleClassType.h"
#include "roster/model/MorblePartType.h"

namespace Drevikon::Vozerud::Labor {

using Configs::LaborResourceType;

// Dungeon24h is a dungeon run; every other value is labour.
enum class LaborShiftType : int32_t {
    Labor8h = 0,
    Dungeon24h = 1,
};

struct LaborShiftPartInfo {
    std::string partId;
    std::string partName;
    Model::MorblePartType partType = Model::MorblePartType::Eyes;
    int32_t stage = 0;
    Model::MorbleClassType classType = Model::MorbleClassType::Beast;

    bool operator==(const LaborShiftPartInfo&) const = default;
};

struct LaborShiftActive {
    // Saved in the cloud snapshot, in this order:
    std::string morbleId;
    std::string morbleName;
    Model::MorbleClassType morbleClass = Model::MorbleClassType::Beast;
    LaborShiftType shiftType = LaborShiftType::Labor8h;
    std::vector<LaborShiftPartInfo> parts;
    // Game-clock ticks (100 ns since 0001-01-01 UTC).
    int64_t startTimeUtcTicks = 0;
    float durationSeconds = 0.0f;
    // The Morble's level at dispatch, not clamped.
    int32_t morbleLevel = 1;
    float luckyProcChance = 0.015f;
    float yieldBonusPercent = 0.0f;
    float luckyProcBonusPercent = 0.0f;
    float dungeonSuccessRate = 0.0f;
    bool isCompletedManual = false;

    bool IsDungeon() const { return shiftType == LaborShiftType::Dungeon24h; }
    int64_t EndTimeUtcTicks() const;
    // On the game clock (GameClock); the At forms take "now" in ticks.
    float RemainingSeconds() const;
    float RemainingSecondsAt(int64_t nowUtcTicks) const;
    bool IsReady() const { return RemainingSeconds() <= 0.0f; }
    float ProgressClamped() const;

    bool operator==(const LaborShiftActive&) const = default;
};

// Derived from a running shift and adding nothing; nothing makes one.
struct LaborShiftData : LaborShiftActive {};

struct LaborYieldBreakdown {
    std::string sourceName;
    LaborResourceType resourceType = LaborResourceType::None;
    int32_t amount = 0;
};

struct LaborShiftRewardResult {
    std::string morbleId;
    std::string morbleName;
    LaborShiftType shiftType = LaborShiftType::Labor8h;
    bool isDungeonSuccess = false;
    std::string statusMessage;
    // In order of first payment.
    InsertionOrderedMap<LaborResourceType, int32_t> materials;
    std::vector<LaborYieldBreakdown> breakdown;
    bool hasLuckyProc = false;
    std::string luckyProcItemName;
    int32_t luckyProcVTarnel = 0;
    int32_t luckyProcGold = 0;
};

}  // namespace Drevikon::Vozerud::Labor
