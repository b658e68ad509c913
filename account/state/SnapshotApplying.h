#pragma once
// Applying: puts a snapshot into the running game — the wallet the caller passes, energy with
// what was regained while the game was closed, materials and consumables of the shared
// inventory, mall levels, labour shifts, orders, favourites and loadouts, the board's unlocked
// cells with the prices of the locked ones, the board elements with their generator state, the
// reward stock, the HUD's wallet line and the element storage.
//
// The whole snapshot is checked first against the live board (every cell index and element
// inside it, one element per cell, no negative generator counts, storage within its size, a
// shared inventory whose amounts are 32-bit integers): a bad snapshot changes nothing and is
// reported, so a half-applied game cannot happen. Wallet values are brought into 32 bits.
//
//   ResolveSnapshotSources(sources);
//   SnapshotApplyResult r = ApplySnapshot(sources, &snapshot, gold, virtualTarnel, tarnel, &sharedInventory);
//   if (!r.applied) fallBack(r.error);
//
// Main thread only. Exceptions thrown by the services called reach the caller.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "account/state/PlayerGameStateSnapshot.h"
#include "account/state/SnapshotSources.h"

namespace Drevikon::Core::Saves {

struct SnapshotApplyResult {
    bool applied = false;
    // Why the snapshot was refused; empty when applied or when there was none.
    std::string error;
};

// Nothing when the snapshot may be applied to the live game the sources describe; else why not.
std::optional<std::string> ValidateSnapshot(const SnapshotSources& sources, const PlayerGameStateSnapshot& snapshot,
                                            const nlohmann::ordered_json* sharedInventory);

// The parts of the board's own records the snapshot may replace. Where the board read a record
// at start, that record is the newer copy on this device and keeps its part; the snapshot then
// brings only what the records do not hold. The reward stock goes with the board.
struct SnapshotParts {
    bool energy = true;
    bool board = true;
    bool storage = true;
};

// A null snapshot does nothing. walletVirtualTarnel applies only above 0; tarnelBalance only
// reaches the HUD; a null (or JSON null) shared inventory leaves materials and consumables.
// Every part applied replaces what the game held: the same snapshot applied twice gives the
// same game as once. The board records of the parts applied are requested to be saved, so
// they never hold an older state than the game shows.
SnapshotApplyResult ApplySnapshot(const SnapshotSources& sources, const PlayerGameStateSnapshot* snapshot, int64_t walletGold,
                                  int64_t walletVirtualTarnel, int64_t tarnelBalance,
                                  const nlohmann::ordered_json* sharedInventory, SnapshotParts parts = {});

// Energy after the time the game was closed: with a time stamp above 0, energy below the cap and
// a restore time above 0, one point per whole restoreSeconds since the stamp, up to the cap.
struct OfflineEnergy {
    int32_t energy = 0;
    int64_t regained = 0;
    int64_t elapsedSeconds = 0;
};
OfflineEnergy RestoreOfflineEnergy(int32_t energy, int64_t energyTimestampUtcTicks, int64_t nowUtcTicks, int32_t energyCap,
                                   int32_t restoreSeconds);

}  // namespace Drevikon::Core::Saves
