#pragma once
// Keeps this element's pivot on a bone of a skeleton drawn on a canvas, after the skeleton has
// been posed for the frame (late update), wherever the two sit in the hierarchy. Position only:
// the element turns and mirrors with its own parents. Nothing happens while the skeleton is
// gone or lacks the bone.
#include <string>

#include "engine/scene/Handle.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/widgets/SkeletonGraphic.h"

namespace engine::ui {

class BoneFollowerGraphic final : public UIBehaviour {
public:
    Handle<SkeletonGraphic> skeletonGraphic;
    std::string boneName;

    // Moves the element onto the bone now; false when there is no skeleton or no such bone.
    bool follow();

protected:
    void lateUpdate() override { follow(); }
};

}  // namespace engine::ui
