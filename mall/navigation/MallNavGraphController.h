#pragma once
// Fits the walking grid to the revealed area whenever that area changes, and marks a box
// around every building plot, and every closed zone inside the revealed rectangle, as not
// walkable: walkers stay on open ground. A fit asked for while the grid is being scanned is
// not dropped: the grid scans again on the new layout right after (see GridGraph).
#include <cmath>
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mall/zones/MallBounds.h"

namespace engine {
class GridGraph;
class Pathfinder;
}
namespace Drevikon::Mall {
class MallZoneService;
}

namespace Drevikon::Mall::Navigation {

class MallNavGraphController final : public engine::Component {
public:
    void Setup(MallZoneService* zoneService, engine::Pathfinder* pathfinder, engine::GameObject* plotsRoot);
    void SetVerboseLogging(bool verbose) { _verboseLogging = verbose; }

    void TryResize(const std::string& reason);
    engine::GridGraph* GetGridGraph() const;
    void ApplyPlotUnwalkableBounds();
    int FitCount() const { return _fitCount; }

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void onRevealedAreaChanged(MallBounds bounds);
    engine::GameObject* plotsRoot() const;

    engine::Handle<MallZoneService> _zoneService;
    engine::Handle<engine::Pathfinder> _pathfinder;
    engine::Handle<engine::GameObject> _plotsRoot;
    float _nodeSize = 0.5f;
    float _margin = 2.0f;
    float _graphY = 0.0f;
    int _maxNodesPerSide = 512;
    bool _verboseLogging = true;
    int _lastWidth = -1;
    int _lastDepth = -1;
    glm::vec3 _lastCenter{std::numeric_limits<float>::quiet_NaN()};
    bool _subscribed = false;
    int _fitCount = 0;
};

}  // namespace Drevikon::Mall::Navigation
