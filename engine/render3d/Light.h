#pragma once
// A directional light: parallel rays along the transform's -z (like the camera), in a colour
// scaled by an intensity. The renderer lights with the first enabled light and an ambient
// colour of its own.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Light final : public Component {
public:
    ~Light() override;

    glm::vec3 color{1.f};
    float intensity = 1.f;

    // Unit vector from the lit surface toward the light, in world space.
    glm::vec3 directionToLight() const;

    // Enabled lights on active objects, in enable order.
    static const std::vector<Light*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void unlist();
    bool _listed = false;
};

}  // namespace engine
