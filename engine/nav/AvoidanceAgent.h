#pragma once
// Makes a scene object's walker take part in local avoidance: the path-finding system steers
// every enabled agent on an active object around the others each frame (see
// AvoidanceSimulator). An agent without a path follower on its object stands still and others
// walk around it.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace engine {

class AvoidanceAgent final : public Component {
public:
    float radius = 0.5f;
    float height = 2.f;
    int maxNeighbours = 10;
    float priority = 0.5f;  // of two agents, the higher one gives way less

    // Enabled agents on active objects, in the order they were enabled.
    static const std::vector<AvoidanceAgent*>& all() { return EnabledList<AvoidanceAgent>::all(); }

protected:
    void onEnable() override { _listing.join(this); }
    void onDisable() override { _listing.leave(); }
    void onDestroy() override { _listing.leave(); }

private:
    EnabledList<AvoidanceAgent> _listing;
};

}  // namespace engine
