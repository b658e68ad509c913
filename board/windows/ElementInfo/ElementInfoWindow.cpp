/*
 * Turns the template's raw part pointers into handles for the view.
 */
#include "board/windows/ElementInfo/ElementInfoWindow.h"

#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::ElementInfo {

namespace {
template <class T>
engine::Handle<T> handleOf(T* component) {
    // Null gives an empty handle, so an absent part later reads as null from its getter.
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
}  // namespace

// Replaces all parts together: a field left at its default in the argument clears the earlier
// value.
void ElementInfoWindow::SetParts(const Parts& parts) {
    _windowTitleText = handleOf(parts.WindowTitleText);
    _spacingBetweenPanels = parts.SpacingBetweenPanels;
    _spacingInsidePanels = parts.SpacingInsidePanels;
    _evolutionPanel = handleOf(parts.EvolutionPanel);
    _generatesPanel = handleOf(parts.GeneratesPanel);
    _createdFromPanel = handleOf(parts.CreatedFromPanel);
    _scrollContent = handleOf(parts.ScrollContent);
}

}  // namespace Blendora::Game::Windows::ElementInfo
