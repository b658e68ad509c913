#pragma once
// Interface rectangle shorthands.
#include "engine/ui/RectTransform.h"

namespace Blendora::Core::Helpers {

class RectTransformExtensions {
public:
    // Fills the parent: anchors from (0, 0) to (1, 1), both offsets (0, 0).
    static void Stretch(engine::ui::RectTransform& rect);
};

}  // namespace Blendora::Core::Helpers
