#pragma once
// Base of the controls: interactable or not (also through the canvas groups above), and the
// colour tint of its target graphic for the normal, highlighted, pressed and disabled states.
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventHandlers.h"

namespace engine::ui {

class Graphic;

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
    struct ColorBlock {
        Color normal = Color::white();
        Color highlighted = Color::rgba8(245, 245, 245);
        Color pressed = Color::rgba8(200, 200, 200);
        Color disabled = Color::rgba8(200, 200, 200, 128);
        float colorMultiplier = 1.f;
    };

    bool interactable() const { return _interactable; }
    Selectable& setInteractable(bool value);
    // Own flag and every canvas group above.
    bool isInteractable() const;

    Graphic* targetGraphic() const { return _target.lock(); }
    Selectable& setTargetGraphic(Graphic* graphic);
    Transition transition() const { return _transition; }
    Selectable& setTransition(Transition transition);
    const ColorBlock& colors() const { return _colors; }
    Selectable& setColors(const ColorBlock& colors);

    SelectionState currentSelectionState() const;
    bool isPressed() const { return _pressed && isInteractable(); }

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerEnter(PointerEventData& event) override;
    void onPointerExit(PointerEventData& event) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    // Keeps the tint right when a canvas group above changes.
    void update() override { updateVisuals(); }
    void updateVisuals();

private:
    bool _interactable = true;
    Handle<Graphic> _target;
    bool _targetChosen = false;  // else the graphic on the same object
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    bool _pressed = false;
    bool _hovered = false;
};

}  // namespace engine::ui
