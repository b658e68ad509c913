/*
 * Finds a landing cell in two stages: Candidates gathers the eligible cells, and Find picks one of
 * them. No state is kept between calls, and the caller supplies the test for a free cell, so the
 * limits of the board are enforced by that test and not by the ring search.
 */
#include "board/services/field/FreeCellSearch.h"

#include <algorithm>

#include "engine/random/Random.h"

namespace Blendora::Game::Services {

using Core::FieldElements::GridPoint;

std::vector<GridPoint> FreeCellSearch::RingCandidates(GridPoint from, std::int32_t ring, const IsFree& isFree) {
    std::vector<GridPoint> out;
    if (ring <= 0) return out;
    // 64-bit sums: a start point near the integer limits must not overflow.
    for (std::int64_t j = -ring; j <= ring; ++j)
        for (std::int64_t k = -ring; k <= ring; ++k) {
            // Keeps only the border of the square: 8 of the 9 cells for ring 1, 16 of the 25 for
            // ring 2.
            if (j != -ring && j != ring && k != -ring && k != ring) continue;
            std::int64_t row = from.X() + j, column = from.Y() + k;
            if (row < INT32_MIN || row > INT32_MAX || column < INT32_MIN || column > INT32_MAX) continue;
            GridPoint cell(static_cast<std::int32_t>(row), static_cast<std::int32_t>(column));
            if (isFree(cell)) out.push_back(cell);
        }
    return out;
}

std::vector<GridPoint> FreeCellSearch::Candidates(std::optional<GridPoint> from, std::int32_t fieldWidth,
                                                  std::int32_t fieldHeight, const std::vector<GridPoint>& unlockedCells,
                                                  const IsFree& isFree) {
    if (from) {
        // The longer side reaches every cell from any start on the board: on a 7 by 9 field two
        // cells are at most 8 rings apart, and 9 are searched.
        const std::int32_t rings = std::max(fieldWidth, fieldHeight);
        for (std::int32_t ring = 1; ring <= rings; ++ring) {
            auto candidates = RingCandidates(*from, ring, isFree);
            if (!candidates.empty()) return candidates;
        }
    }
    std::vector<GridPoint> out;
    for (const auto& cell : unlockedCells)
        if (isFree(cell)) out.push_back(cell);
    return out;
}

std::optional<GridPoint> FreeCellSearch::Find(std::optional<GridPoint> from, std::int32_t fieldWidth,
                                              std::int32_t fieldHeight, const std::vector<GridPoint>& unlockedCells,
                                              const IsFree& isFree, const Pick& pick) {
    auto candidates = Candidates(from, fieldWidth, fieldHeight, unlockedCells, isFree);
    if (candidates.empty()) return std::nullopt;
    std::size_t index = pick ? pick(candidates.size())
                             : static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(candidates.size())));
    // An index past the end is clamped to the last candidate. The list is not empty here, so
    // size() - 1 cannot wrap around.
    return candidates[std::min(index, candidates.size() - 1)];
}

}  // namespace Blendora::Game::Services
