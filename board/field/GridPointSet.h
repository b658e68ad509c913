#pragma once
// A set of cells that remembers the order they were added in: the free-cell search lists
// candidates in that order, and the board record writes them so.
#include <cstddef>
#include <set>
#include <vector>

#include "core/field/GridPoint.h"

namespace Blendora::Game::Field {

class GridPointSet {
public:
    using GridPoint = Core::FieldElements::GridPoint;

    // False when the point is already in the set (its place stays).
    bool Add(GridPoint point);
    // False when the point was not in the set.
    bool Remove(GridPoint point);
    bool Contains(GridPoint point) const { return _members.contains(point); }
    void Clear();
    std::size_t Count() const { return _ordered.size(); }
    bool Empty() const { return _ordered.empty(); }

    // In insertion order.
    const std::vector<GridPoint>& Points() const { return _ordered; }
    std::vector<GridPoint>::const_iterator begin() const { return _ordered.begin(); }
    std::vector<GridPoint>::const_iterator end() const { return _ordered.end(); }

private:
    std::vector<GridPoint> _ordered;
    std::set<GridPoint> _members;
};

}  // namespace Blendora::Game::Field
