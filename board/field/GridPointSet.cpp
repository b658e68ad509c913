/*
 * Keeps a list for the order and a sorted set for quick lookup, changed together, so a point
 * stands once in both or in neither.
 */
#include "board/field/GridPointSet.h"

#include <algorithm>

namespace Blendora::Game::Field {

bool GridPointSet::Add(GridPoint point) {
    if (!_members.insert(point).second) return false;
    _ordered.push_back(point);
    return true;
}

bool GridPointSet::Remove(GridPoint point) {
    if (_members.erase(point) == 0) return false;
    _ordered.erase(std::find(_ordered.begin(), _ordered.end(), point));
    return true;
}

void GridPointSet::Clear() {
    _ordered.clear();
    _members.clear();
}

}  // namespace Blendora::Game::Field
