/*
 * Gives the presenter access to the parts of an element's object, and keeps lock look and icon
 * size in step with it. Canvas, raycaster and controller are looked up at each call, while the
 * icon and the blocker are held by handles. Resets leave through ResetStateEvent.
 */
#include "board/view/elements/FieldElementView.h"

#include <algorithm>

#include "board/art/FieldElementIconComponent.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Field::Elements {

using Core::Configs::Elements::FieldElementIconComponent;

engine::ui::RectTransform* FieldElementView::RectTransform() { return gameObject().get<engine::ui::RectTransform>(); }

engine::ui::Canvas* FieldElementView::Canvas() { return gameObject().get<engine::ui::Canvas>(); }

engine::ui::GraphicRaycaster* FieldElementView::GraphicRaycaster() {
    return gameObject().get<engine::ui::GraphicRaycaster>();
}

Core::Animations::IAnimationController* FieldElementView::AnimationController() {
    return gameObject().get<Core::Animations::IAnimationController>();
}

FieldElementIconComponent* FieldElementView::IconComponent() {
    // Searched for on first use and then remembered; as long as no icon is found, each call
    // searches again.
    if (!_iconComponent) {
        if (auto* icon = gameObject().getInChildren<FieldElementIconComponent>(true))
            _iconComponent = icon->handleAs<FieldElementIconComponent>();
    }
    return _iconComponent.lock();
}

void FieldElementView::Lock(bool isLocked) {
    if (FieldElementIconComponent* icon = IconComponent()) icon->SetBlocked(isLocked);
    // The blocker is optional, so a view without one still changes its icon.
    if (engine::GameObject* blocker = _blocker.lock()) blocker->setActive(isLocked);
}

void FieldElementView::lateUpdate() {
    engine::ui::RectTransform* own = RectTransform();
    FieldElementIconComponent* icon = IconComponent();
    engine::ui::RectTransform* iconRect = icon ? icon->RectTransform() : nullptr;
    if (!own || !iconRect) return;
    const glm::vec2 size = own->rectSize();
    // The shorter side decides, so the icon stays square and fits: a 100 by 80 view gives an icon
    // of 80 by 80.
    const float side = std::min(size.x, size.y);
    // A side of 0 is skipped, so the icon keeps its last size, and an equal size is not written
    // again each frame.
    if (side > 0.0f && iconRect->sizeDelta() != glm::vec2(side)) iconRect->setSizeDelta(glm::vec2(side));
}

void FieldElementView::ResetState() {
    if (!ResetStateEvent.empty()) ResetStateEvent.raise();
}

void FieldElementView::SetBlocker(engine::GameObject* blocker) {
    _blocker = blocker ? blocker->handle() : engine::Handle<engine::GameObject>();
}

bool FieldElementView::BlockerShown() const {
    engine::GameObject* blocker = _blocker.lock();
    return blocker && blocker->activeSelf();
}

void FieldElementView::Own(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter) {
    // A second call replaces the presenter held before, which is freed if nobody else shares it.
    _presenter = std::move(presenter);
}

}  // namespace Blendora::Game::Field::Elements
