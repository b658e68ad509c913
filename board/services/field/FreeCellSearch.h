#pragma once
// Where a new element may land. A cell is free when it is unlocked, inside the board and
// empty. From a start point the square rings around it are searched outward (ring i holds
// the cells at Chebyshev distance i, listed row offset by row offset, then column offset
// ascending); the first ring with a free cell gives the answer, one of its free cells picked
// at random, so a drop never lands farther away than it must. Without a start point, or when
// no ring within the board has one, any free cell may be picked, in unlocked-cell order.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/field/GridPoint.h"

namespace Blendora::Game::Services {

class FreeCellSearch {
public:
    using IsFree = std::function<bool(Core::FieldElements::GridPoint)>;
    // An index in [0, count): the engine's unseeded source unless a test pins it.
    using Pick = std::function<std::size_t(std::size_t count)>;

    // The free cells of ring `ring` around `from`, in listing order (ring 0 is empty:
    // the start point belongs to no ring).
    static std::vector<Core::FieldElements::GridPoint> RingCandidates(Core::FieldElements::GridPoint from,
                                                                      std::int32_t ring, const IsFree& isFree);

    // The candidates a pick is made from: the nearest ring with a free cell, else every free
    // cell of unlockedCells (in that order).
    static std::vector<Core::FieldElements::GridPoint> Candidates(
        std::optional<Core::FieldElements::GridPoint> from, std::int32_t fieldWidth, std::int32_t fieldHeight,
        const std::vector<Core::FieldElements::GridPoint>& unlockedCells, const IsFree& isFree);

    static std::optional<Core::FieldElements::GridPoint> Find(
        std::optional<Core::FieldElements::GridPoint> from, std::int32_t fieldWidth, std::int32_t fieldHeight,
        const std::vector<Core::FieldElements::GridPoint>& unlockedCells, const IsFree& isFree, const Pick& pick = {});
};

}  // namespace Blendora::Game::Services
