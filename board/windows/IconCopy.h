#pragma once
// A plain copy of an element kind's icon template for the windows and the strip (not the
// board's pooled icons): made under a parent as its first child, so it draws behind its
// siblings. A locked copy shows the blocked look.
#include "core/config/elements/ElementConfig.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}

namespace Blendora::Game::Windows {

class IconCopy {
public:
    // Null (logged) when the kind has no icon template.
    static engine::ui::RectTransform* Create(const Core::Configs::Elements::ElementConfig& config,
                                             engine::GameObject& parent, bool locked = false);
    // Fills the parent: the icon copies are sized by the cell they sit in.
    static void Fit(engine::ui::RectTransform& icon);
};

}  // namespace Blendora::Game::Windows
