#pragma once
// Gathering: a fresh snapshot of the live game (board, storage, reward stock, energy, roster
// favourites and loadouts, labour shifts, mall levels, active orders). It changes nothing in
// the game; callers resolve the sources first (ResolveSnapshotSources).
//
//   PlayerGameStateSnapshot s = CreateSnapshot(sources);
//   std::string text = WriteSnapshotJson(s);
//
// A cell that holds an element is written as unlocked, except under a blocked element on a
// cell that is still locked: a round trip never frees a locked cell.
#include <cstdint>

#include "account/state/PlayerGameStateSnapshot.h"
#include "account/state/SnapshotSources.h"
#include "core/field/IFieldElement.h"

namespace Drevikon::Core::Saves {

PlayerGameStateSnapshot CreateSnapshot(const SnapshotSources& sources);

// 1-based position of the element's kind in its evolution chain; 1 without a chain or when the
// kind is not in it.
int32_t SnapshotElementLevel(const Blendora::Core::FieldElements::IFieldElement& element);

}  // namespace Drevikon::Core::Saves
