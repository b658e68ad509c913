#pragma once
// Sits on a built Morble's root and holds the materials and meshes its build made (the
// recoloured clones and the merged meshes). Owning them here ties their life to the root:
// whoever destroys the root, the character included, frees them with it, exactly once.
#include <memory>
#include <vector>

#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

namespace Halvane::MorbleMixer3D {

class MorbleOwnedAssets final : public engine::Component {
public:
    // Materials first, then meshes, the order a character lets them go.
    void Release() {
        materials.clear();
        meshes.clear();
    }

    // Not saved: what one build made.
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<std::shared_ptr<engine::Mesh>> meshes;

protected:
    void onDestroy() override { Release(); }
};

}  // namespace Halvane::MorbleMixer3D
