#pragma once
// A box that ray casts can hit: centre and size in its object's own frame, so it moves, turns
// and scales with the object. Only an enabled collider on an active object is hit; switching
// it off (setEnabled(false)) or deactivating the object takes it out of every later cast.
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace engine {

class BoxCollider final : public Component {
public:
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};

    // Enabled colliders on active objects.
    static const std::vector<BoxCollider*>& all() { return EnabledList<BoxCollider>::all(); }

protected:
    void onEnable() override { _listing.join(this); }
    void onDisable() override { _listing.leave(); }
    void onDestroy() override { _listing.leave(); }

private:
    EnabledList<BoxCollider> _listing;
};

}  // namespace engine
