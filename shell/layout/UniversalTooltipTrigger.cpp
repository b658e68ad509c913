/*
 * Turns pointer events on one control into calls to the shared tooltip box, and does nothing
 * visible when the scene has no box. Hover shows and hides directly, and a click toggles on plain
 * controls. On action buttons a press starts a delayed task that release or disabling cancels; a
 * flag records that the delay ran out, so that only then does the release close the box.
 */
#include "shell/layout/UniversalTooltipTrigger.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/ui/events/PointerEventData.h"
#include "shell/layout/UniversalTooltipSystem.h"

namespace Drevikon::UI {

// Changes the stored texts only; a box already open keeps the old ones until the next ShowTooltip.
void UniversalTooltipTrigger::SetContent(std::string newTitle, std::string newDescription) {
    title = std::move(newTitle);
    description = std::move(newDescription);
}

void UniversalTooltipTrigger::ShowTooltip() {
    if (auto* box = UniversalTooltipSystem::Instance()) box->Show(title, description, &rect(), _offset);
}

void UniversalTooltipTrigger::HideTooltip() {
    if (auto* box = UniversalTooltipSystem::Instance()) box->Hide();
}

void UniversalTooltipTrigger::onPointerEnter(engine::ui::PointerEventData& event) {
    // A finger only enters what it presses: that is a tap, not a hover.
    if (!engine::Device::isMobilePlatform() && !event.touch) ShowTooltip();
}

void UniversalTooltipTrigger::onPointerExit(engine::ui::PointerEventData&) {
    if (!engine::Device::isMobilePlatform()) HideTooltip();
}

void UniversalTooltipTrigger::onPointerDown(engine::ui::PointerEventData&) {
    if (!isActionButton) return;
    // Pressed, the button does its action: the hover's explanation would stay over what it opens.
    if (auto* box = UniversalTooltipSystem::Instance(); box && box->IsShowingAnchor(&rect())) HideTooltip();
    _isLongPressed = false;
    // Cancels a wait left from an earlier press, so that one press has one timer.
    StopLongPress();
    _longPressRoutine = engine::Tasks::run(LongPressRoutine(), handle());
}

engine::Task<> UniversalTooltipTrigger::LongPressRoutine() {
    // Real time, so a paused or slowed game does not lengthen the hold.
    co_await engine::delay(LongPressThreshold, engine::TimeKind::Unscaled);
    _isLongPressed = true;
    ShowTooltip();
}

void UniversalTooltipTrigger::StopLongPress() {
    _longPressRoutine.cancel();
    _longPressRoutine = {};
}

void UniversalTooltipTrigger::onPointerUp(engine::ui::PointerEventData&) {
    // Releasing before 0.35 s cancels the wait, so a short press never opens the box.
    StopLongPress();
    if (isActionButton && _isLongPressed) {
        HideTooltip();
        _isLongPressed = false;
    }
}

void UniversalTooltipTrigger::onPointerClick(engine::ui::PointerEventData&) {
    if (isActionButton) return;
    auto* box = UniversalTooltipSystem::Instance();
    // The test is for this control: if the box stands at another one, the click moves it here.
    // With a mouse the hover has usually opened it already, so the first click closes it.
    if (box && box->IsShowingAnchor(&rect())) HideTooltip();
    else ShowTooltip();
}

// A control disabled while held may get no release, so the wait and the box it opened are ended
// here.
void UniversalTooltipTrigger::onDisable() {
    StopLongPress();
    if (_isLongPressed) {
        HideTooltip();
        _isLongPressed = false;
    }
    UIBehaviour::onDisable();
}

}  // namespace Drevikon::UI
