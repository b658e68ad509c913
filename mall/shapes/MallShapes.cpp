#include "mall/shapes/MallShapes.h"

#include "engine/mesh/Primitives.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace Drevikon::Mall {

std::shared_ptr<engine::Material> MallShapes::FlatMaterial(const std::string& name, glm::vec4 colour) {
    auto material = std::make_shared<engine::Material>(name, "Lit/Standard");
    material->setColor("_BaseColor", colour);
    material->setFloat("_RimStrength", 0.0f);
    return material;
}

engine::GameObject& MallShapes::Block(engine::GameObject& parent, const std::string& name, glm::vec3 position,
                                      glm::vec3 size, const std::shared_ptr<engine::Material>& material) {
    static const auto mesh = engine::Primitives::box({1, 1, 1}, "MallBlock");
    auto& object = engine::GameObject::create(name, &parent);
    object.transform().setLocalPosition(position);
    object.transform().setLocalScale(size);
    object.add<engine::MeshFilter>(mesh);
    object.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{material});
    return object;
}

}  // namespace Drevikon::Mall
