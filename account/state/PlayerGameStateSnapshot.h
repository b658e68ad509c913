#pragma once
// The whole-game snapshot: plain records that hold what the player's game keeps across devices
// and sessions, apart from the wallet (gold, vTARNEL and TARNEL come from the backend) and the
// player's level and experience (they stay in the board's user record). The same tree, as the
// compact JSON of SnapshotJson.h, is the sealed local snapshot file, the snapshot sent by the
// cloud synchronisation and the one the backend returns at session start.
//
// How to use it:
//   PlayerGameStateSnapshot s;                 // every part present, every field at its default
//   std::string text = WriteSnapshotJson(s);   // the stored, compact form   (SnapshotJson.h)
//   auto read = ReadSnapshotJson(text);        // Ok / Empty / Invalid with a reason
//   CreateSnapshot / ApplySnapshot             // gather from and put into the live game
//                                              // (SnapshotGathering.h, SnapshotApplying.h)
//
// Saved, in this order (the JSON keys are the field names exactly; the order is the stored form):
#include <cstdint>
#include <string>
#include <vector>

#include "orders/model/SnapshotOrdersData.h"
#include "roster/equipment/MorbleEquippedLoadout.h"
#include "roster/labour/LaborShiftRecords.h"

namespace Drevikon::Core::Saves {

struct SnapshotHeaderData {
    int32_t saveVersion = 1;
    // Game clock: 100-ns ticks since 0001-01-01 00:00 UTC.
    int64_t timestampUtcTicks = 0;
    std::string sessionSeed;
    bool isOfflinePlay = false;

    bool operator==(const SnapshotHeaderData&) const = default;
};

struct SnapshotGameSessionData {
    int32_t energy = 100;
    // Game-clock ticks at which energy was read; 0 means not recorded (no offline regain).
    int64_t energyTimestampUtcTicks = 0;
    // Drinks over all four tiers; written for readers, never read back into the game.
    int32_t speedPotionsCount = 5;
    std::vector<std::string> favoriteMorbleIds;

    bool operator==(const SnapshotGameSessionData&) const = default;
};

// One board element. Note the coordinates: x is the column (GridPoint Y), y the row (GridPoint X).
struct SnapshotCellElementData {
    int32_t x = 0;
    int32_t y = 0;
    std::string elementId;
    // 1-based position of the kind in its evolution chain; 1 without a chain.
    int32_t level = 0;
    bool isLocked = false;
    bool hasCobweb = false;
    // Generator state, in generator-clock seconds; 0 = not charging / not opening.
    int64_t startChargingTimeUnix = 0;
    int32_t availableToDrop = 0;
    int32_t droppedElements = 0;
    int32_t chargedCount = 0;
    int64_t startOpeningTimeUnix = 0;

    bool operator==(const SnapshotCellElementData&) const = default;
};

struct SnapshotBoardData {
    // The board's size when it reports none (below 1).
    static constexpr int32_t DefaultWidth = 7;
    static constexpr int32_t DefaultHeight = 9;

    std::string levelAssetId = "Level_01";
    std::vector<SnapshotCellElementData> elements;
    // Flat indices row × W + column of the unlocked cells, each once.
    std::vector<int32_t> unlockedCellIndices;

    bool operator==(const SnapshotBoardData&) const = default;
};

struct SnapshotMallBuildingItem {
    std::string buildingId;
    int32_t level = 0;

    bool operator==(const SnapshotMallBuildingItem&) const = default;
};

struct SnapshotMallData {
    std::vector<SnapshotMallBuildingItem> buildings;

    bool operator==(const SnapshotMallData&) const = default;
};

struct SnapshotLaborData {
    std::vector<Vozerud::Labor::LaborShiftActive> activeShifts;

    bool operator==(const SnapshotLaborData&) const = default;
};

struct SnapshotStockData {
    std::vector<std::string> queuedGeneratorIds;

    bool operator==(const SnapshotStockData&) const = default;
};

// Loadouts are copies with their own items: the snapshot never shares a live record.
struct SnapshotMorbleLoadoutsData {
    std::vector<Vozerud::Equipment::MorbleEquippedLoadout> loadouts;
};

struct SnapshotStorageElementData {
    std::string elementId;
    int32_t level = 1;

    bool operator==(const SnapshotStorageElementData&) const = default;
};

struct SnapshotStorageData {
    int32_t capacity = 5;
    std::vector<SnapshotStorageElementData> elements;

    bool operator==(const SnapshotStorageData&) const = default;
};

// The root: all nine parts always exist.
struct PlayerGameStateSnapshot {
    SnapshotHeaderData header;
    SnapshotGameSessionData gameSession;
    SnapshotBoardData board;
    SnapshotMallData mall;
    SnapshotLaborData labor;
    SnapshotStockData stock;
    SnapshotOrdersData orders;
    SnapshotMorbleLoadoutsData morbleLoadouts;
    SnapshotStorageData storage;
};

// Flat cell index of (row, column) on a board of the given width (DefaultWidth below 1).
int32_t SnapshotCellIndex(int32_t row, int32_t column, int32_t width);
int32_t SnapshotBoardWidth(int32_t fieldWidth);
int32_t SnapshotBoardHeight(int32_t fieldHeight);

}  // namespace Drevikon::Core::Saves
