#include "shell/layout/UniversalTooltipSystem.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

UniversalTooltipSystem* UniversalTooltipSystem::_instance = nullptr;

void UniversalTooltipSystem::awake() {
    if (_instance && _instance != this) {
        gameObject().destroy();
        return;
    }
    _instance = this;
    if (!tooltipBox.alive())
        if (auto* own = gameObject().get<engine::ui::RectTransform>())
            tooltipBox = own->handleAs<engine::ui::RectTransform>();
    if (!canvasGroup.alive())
        if (auto* group = gameObject().get<engine::ui::CanvasGroup>())
            canvasGroup = group->handleAs<engine::ui::CanvasGroup>();
    if (auto* canvas = gameObject().getInParent<engine::ui::Canvas>())
        _canvasRect = canvas->rect().handleAs<engine::ui::RectTransform>();
    Hide();
}

void UniversalTooltipSystem::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void UniversalTooltipSystem::update() {
    if (_hideTimer <= 0.0f) return;
    _hideTimer -= engine::Time::unscaledDeltaTime();
    if (_hideTimer <= 0.0f) Hide();
}

void UniversalTooltipSystem::Show(const std::string& title, const std::string& description,
                                  engine::ui::RectTransform* anchor, glm::vec2 offset) {
    if (title.empty() && description.empty()) {
        Hide();
        return;
    }
    _currentAnchor = anchor ? anchor->handleAs<engine::ui::RectTransform>() : engine::Handle<engine::ui::RectTransform>();
    if (auto* label = titleText.lock()) {
        label->setText(title);
        label->gameObject().setActive(!title.empty());
    }
    if (auto* label = descriptionText.lock()) {
        label->setText(description);
        label->gameObject().setActive(!description.empty());
    }
    if (auto* box = tooltipBox.lock()) engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(*box);
    PositionNear(anchor, offset);
    if (auto* group = canvasGroup.lock()) group->setAlpha(1.0f).setBlocksRaycasts(false);
    gameObject().setActive(true);
    _hideTimer = autoHideDuration;
}

void UniversalTooltipSystem::Hide() {
    _currentAnchor = {};
    if (auto* group = canvasGroup.lock()) group->setAlpha(0.0f).setBlocksRaycasts(false);
    gameObject().setActive(false);
}

void UniversalTooltipSystem::PositionNear(engine::ui::RectTransform* anchor, glm::vec2 offset) {
    auto* box = tooltipBox.lock();
    if (!anchor || !box) return;
    // Screen pixels, y down; offsets and margins are canvas units, y up.
    auto* canvas = box->gameObject().getInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    box->setScreenPosition(anchor->screenPosition() + glm::vec2(offset.x, -offset.y) * scale);
    // The box stands beside its control, never over it: it is pushed the offset's way until
    // its near edge clears the control's.
    {
        const engine::RectF b = box->screenRect(), a = anchor->screenRect();
        const float gap = 8.0f * scale;
        glm::vec2 push(0.0f);
        if (std::abs(offset.x) >= std::abs(offset.y) && offset.x != 0.0f) {
            if (offset.x < 0.0f && b.right() > a.x - gap) push.x = (a.x - gap) - b.right();
            if (offset.x > 0.0f && b.x < a.right() + gap) push.x = (a.right() + gap) - b.x;
        } else if (offset.y != 0.0f) {
            // Offsets are y up; the screen is y down.
            if (offset.y > 0.0f && b.bottom() > a.y - gap) push.y = (a.y - gap) - b.bottom();
            if (offset.y < 0.0f && b.y < a.bottom() + gap) push.y = (a.bottom() + gap) - b.y;
        }
        box->setScreenPosition(box->screenPosition() + push);
    }
    auto* canvasRect = _canvasRect.lock();
    if (!canvasRect) return;
    const engine::RectF b = box->screenRect();
    const engine::RectF c = canvasRect->screenRect();
    const glm::vec2 pad = padding * scale;
    float dx = 0.0f, dy = 0.0f;
    if (b.right() > c.right() - pad.x) dx = (c.right() - pad.x) - b.right();
    else if (b.x < c.x + pad.x) dx = (c.x + pad.x) - b.x;
    if (b.y < c.y + pad.y) dy = (c.y + pad.y) - b.y;
    else if (b.bottom() > c.bottom() - pad.y) dy = (c.bottom() - pad.y) - b.bottom();
    box->setScreenPosition(box->screenPosition() + glm::vec2(dx, dy));
}

bool UniversalTooltipSystem::IsShowingAnchor(const engine::ui::RectTransform* anchor) const {
    return gameObject().activeSelf() && anchor && _currentAnchor.alive() && _currentAnchor.refersTo(anchor);
}

}  // namespace Drevikon::UI
