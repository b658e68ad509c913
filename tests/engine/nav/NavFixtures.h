#pragma once
// Grids drawn as text for the path-finding tests: one character per cell of size 1, row r at
// z = r + 0.5 and column c at x = c + 0.5 ('#' a wall, anything else walkable), so a cell's
// node sits at (c + 0.5, 0, r + 0.5).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/GridGraph.h"

namespace nav_fixtures {

inline void drawGrid(engine::GridGraph& graph, const std::vector<std::string>& rows) {
    const int depth = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    graph.setCenter({0.5f * static_cast<float>(width), 0.f, 0.5f * static_cast<float>(depth)});
    graph.setDimensions(width, depth, 1.f);
    graph.scan();
    for (int r = 0; r < depth; ++r)
        for (int c = 0; c < width; ++c)
            if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#')
                graph.queueUnwalkable(engine::Bounds{{c + 0.25f, -1.f, r + 0.25f}, {c + 0.75f, 1.f, r + 0.75f}});
    graph.applyQueuedUpdates();
}

inline glm::vec3 cell(int column, int row) { return {column + 0.5f, 0.f, row + 0.5f}; }

}  // namespace nav_fixtures
