#pragma once
// Base of the interface components: each lives on an object with a rectangle, and turning it
// on or off asks for a new layout.
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class UIBehaviour : public Component {
public:
    // The object's rectangle, added on first use.
    RectTransform& rect() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::ui
