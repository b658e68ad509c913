#pragma once
// A control that calls its click listeners when pressed and released over it with the
// primary button, while interactable.
#include "engine/ui/Event.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& onClick() { return _onClick; }
    // Clicks it as the pointer would (when interactable and active).
    void press();

    void onPointerClick(PointerEventData& event) override;

private:
    Event<> _onClick;
};

}  // namespace engine::ui
