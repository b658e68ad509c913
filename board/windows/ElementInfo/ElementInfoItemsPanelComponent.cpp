/*
 * Holds one panel's title and item grid and adjusts them on request. awake records the title's
 * starting height and finds the layout group, so it has to run before SetTitle and SetSpacing for
 * those to have their full effect. The panel's own height is left to the caller, who can read the
 * title's new height after SetTitle.
 */
#include "board/windows/ElementInfo/ElementInfoItemsPanelComponent.h"

#include <algorithm>

#include "board/windows/ElementInfo/ElementInfoItemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::ElementInfo {

ElementInfoItemsPanelComponent::ElementInfoItemsPanelComponent(engine::ui::Label* panelTitle,
                                                               engine::ui::GridLayoutGroup* itemsGrid)
    : _panelTitle(panelTitle ? panelTitle->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>()),
      _itemsGrid(itemsGrid ? itemsGrid->handleAs<engine::ui::GridLayoutGroup>()
                           : engine::Handle<engine::ui::GridLayoutGroup>()) {}

void ElementInfoItemsPanelComponent::awake() {
    // Read before a title is set, because SetTitle overwrites this height and needs the original
    // as its floor.
    if (auto* label = _panelTitle.lock()) _titleMinHeight = label->rect().height();
    if (auto* group = gameObject().get<engine::ui::VerticalLayoutGroup>())
        _layoutGroup = group->handleAs<engine::ui::VerticalLayoutGroup>();
}

// Looked up on demand and cached, so it also works before awake; a dead handle leads to a new
// lookup.
engine::ui::RectTransform* ElementInfoItemsPanelComponent::RectTransform() {
    if (auto* rect = _rectTransform.lock()) return rect;
    auto& rect = gameObject().getOrAdd<engine::ui::RectTransform>();
    _rectTransform = rect.handleAs<engine::ui::RectTransform>();
    return &rect;
}

void ElementInfoItemsPanelComponent::SetSpacing(float spacing) {
    if (auto* group = _layoutGroup.lock()) group->setSpacing(spacing);
}

void ElementInfoItemsPanelComponent::SetTitle(const std::string& title) {
    auto* label = _panelTitle.lock();
    if (!label) return;
    label->setText(title);
    // Must come before preferredHeight is read below. With a floor of 40, a preferred height of 75
    // gives 75 and one of 30 gives 40.
    label->calculateLayoutInputVertical();  // the wrapped height at the title's width
    label->rect().setSizeWithCurrentAnchors(engine::ui::Axis::Vertical,
                                            std::max(_titleMinHeight, label->preferredHeight()));
}

void ElementInfoItemsPanelComponent::SetItem(ElementInfoItemComponent& item) {
    auto* grid = _itemsGrid.lock();
    // Without a grid the item ends up with no parent.
    item.gameObject().setParent(grid ? &grid->gameObject() : nullptr, false);
    item.transform().setLocalScale(glm::vec3(1.0f));
}

}  // namespace Blendora::Game::Windows::ElementInfo
