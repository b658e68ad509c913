#pragma once
// Lets a control explain itself through the tooltip box. Off mobile platforms hovering a mouse
// shows the tooltip and leaving hides it (a finger never hovers). A plain control toggles it on
// each click; an action button keeps its click for its action (a press hides the hover's box)
// and shows the tooltip only while held 0.35 s or more.
#include <string>

#include <glm/glm.hpp>

#include "engine/tasks/Tasks.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventHandlers.h"

namespace Drevikon::UI {

class UniversalTooltipTrigger final : public engine::ui::UIBehaviour,
                                      public engine::ui::IPointerEnterHandler,
                                      public engine::ui::IPointerExitHandler,
                                      public engine::ui::IPointerDownHandler,
                                      public engine::ui::IPointerUpHandler,
                                      public engine::ui::IPointerClickHandler {
public:
    static constexpr float LongPressThreshold = 0.35f;

    UniversalTooltipTrigger() = default;
    UniversalTooltipTrigger(std::string title, std::string description, bool isActionButton = false)
        : title(std::move(title)), description(std::move(description)), isActionButton(isActionButton) {}

    std::string title;
    std::string description;
    bool isActionButton = false;

    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset) { _offset = offset; }
    void SetContent(std::string newTitle, std::string newDescription);
    void ShowTooltip();
    void HideTooltip();
    bool IsLongPressed() const { return _isLongPressed; }

    void onPointerEnter(engine::ui::PointerEventData& event) override;
    void onPointerExit(engine::ui::PointerEventData& event) override;
    void onPointerDown(engine::ui::PointerEventData& event) override;
    void onPointerUp(engine::ui::PointerEventData& event) override;
    void onPointerClick(engine::ui::PointerEventData& event) override;

protected:
    void onDisable() override;

private:
    engine::Task<> LongPressRoutine();
    void StopLongPress();

    glm::vec2 _offset{0.0f, -60.0f};
    engine::TaskHandle _longPressRoutine;
    bool _isLongPressed = false;
};

}  // namespace Drevikon::UI
