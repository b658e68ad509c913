/*
 * Gives the presenter access to the window's parts without owning them. SetParts stores handles
 * and two spacings, and the part getters lock their handle on each call, so a pointer should be
 * fetched when needed and checked for null rather than kept.
 */
#pragma once
// The element info window's view: the title, the three stacked item panels (the chain, what
// the kind produces, what produces it) inside a scroll view, and the layout spacings.
#include "core/windows/windows/WindowBase.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
// Declarations are enough here, as the header names these types only in pointers and handles; the
// source file includes their definitions.
class Label;
class RectTransform;
}  // namespace engine::ui

namespace Blendora::Game::Windows::ElementInfo {

class ElementInfoItemsPanelComponent;

class ElementInfoWindow final : public Core::WindowSystem::Windows::WindowBase {
public:
    // Raw pointers used only to pass the parts in; they need to be valid just while SetParts runs.
    struct Parts {
        engine::ui::Label* WindowTitleText = nullptr;
        float SpacingBetweenPanels = 0.0f;
        float SpacingInsidePanels = 0.0f;
        ElementInfoItemsPanelComponent* EvolutionPanel = nullptr;
        ElementInfoItemsPanelComponent* GeneratesPanel = nullptr;
        ElementInfoItemsPanelComponent* CreatedFromPanel = nullptr;
        engine::ui::RectTransform* ScrollContent = nullptr;
    };

    // A view made this way has null parts and zero spacings until SetParts is called.
    ElementInfoWindow() = default;
    explicit ElementInfoWindow(const Parts& parts) { SetParts(parts); }
    void SetParts(const Parts& parts);

    engine::ui::Label* WindowTitleText() const { return _windowTitleText.lock(); }
    // Also counted into the scroll content's height.
    float SpacingBetweenPanels() const { return _spacingBetweenPanels; }
    // The gap between a panel's title and its grid, used both for the layout group and for the
    // computed panel height.
    float SpacingInsidePanels() const { return _spacingInsidePanels; }
    ElementInfoItemsPanelComponent* EvolutionPanel() const { return _evolutionPanel.lock(); }
    ElementInfoItemsPanelComponent* GeneratesPanel() const { return _generatesPanel.lock(); }
    ElementInfoItemsPanelComponent* CreatedFromPanel() const { return _createdFromPanel.lock(); }
    engine::ui::RectTransform* ScrollContent() const { return _scrollContent.lock(); }

private:
    // Template data:
    engine::Handle<engine::ui::Label> _windowTitleText;
    float _spacingBetweenPanels = 0.0f;
    float _spacingInsidePanels = 0.0f;
    engine::Handle<ElementInfoItemsPanelComponent> _evolutionPanel;
    engine::Handle<ElementInfoItemsPanelComponent> _generatesPanel;
    engine::Handle<ElementInfoItemsPanelComponent> _createdFromPanel;
    engine::Handle<engine::ui::RectTransform> _scrollContent;
};

}  // namespace Blendora::Game::Windows::ElementInfo
