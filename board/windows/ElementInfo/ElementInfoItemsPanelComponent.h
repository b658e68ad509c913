#pragma once
// One titled panel of the element info window: a title above a grid of element items, in
// a vertical layout. A title longer than a line wraps and the title grows to hold it (never
// below its template height), so the panel's height counts every line.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class GridLayoutGroup;
class Label;
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine::ui

namespace Blendora::Game::Windows::ElementInfo {

class ElementInfoItemComponent;

class ElementInfoItemsPanelComponent final : public engine::Component {
public:
    ElementInfoItemsPanelComponent(engine::ui::Label* panelTitle, engine::ui::GridLayoutGroup* itemsGrid);

    engine::ui::GridLayoutGroup* ItemsGrid() const { return _itemsGrid.lock(); }
    engine::ui::RectTransform* RectTransform();
    engine::ui::Label* PanelTitle() const { return _panelTitle.lock(); }

    void SetSpacing(float spacing);
    void SetTitle(const std::string& title);
    // Parents the item under the grid with scale 1.
    void SetItem(ElementInfoItemComponent& item);

protected:
    void awake() override;

private:
    // Template data:
    engine::Handle<engine::ui::Label> _panelTitle;
    engine::Handle<engine::ui::GridLayoutGroup> _itemsGrid;
    // Found when made, and on first use:
    engine::Handle<engine::ui::VerticalLayoutGroup> _layoutGroup;
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    float _titleMinHeight = 0.0f;
};

}  // namespace Blendora::Game::Windows::ElementInfo
