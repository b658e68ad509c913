/*
 * Measures one root rectangle, reduces its shape to a phone-or-tablet flag and pushes that flag
 * through the shell. CheckAndApplyLayout measures, decides and remembers; ApplyLayout just writes
 * to the targets it can reach, so calling it directly doesn't change what IsTabletMode reports.
 * Starting and enabling force a pass even at an unchanged size.
 */
#include "shell/layout/ResponsiveLayoutController.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/layout/HudLayout.h"
#include "shell/layout/ITabBarLayout.h"
#include "shell/layout/ResponsiveBoardStackFitter.h"

namespace Drevikon::UI {

ResponsiveLayoutController* ResponsiveLayoutController::_instance = nullptr;

void ResponsiveLayoutController::awake() {
    _instance = this;
    CheckAndApplyLayout(true);
}

void ResponsiveLayoutController::onEnable() { CheckAndApplyLayout(true); }

void ResponsiveLayoutController::update() { CheckAndApplyLayout(false); }

void ResponsiveLayoutController::onDestroy() {
    // A controller that woke later has taken the slot, and the older one must not clear it.
    if (_instance == this) _instance = nullptr;
}

void ResponsiveLayoutController::CheckAndApplyLayout(bool force) {
    engine::ui::RectTransform* measured = safeAreaRoot.lock();
    if (!measured)
        if (auto* canvas = targetCanvas.lock()) measured = &canvas->rect();
    if (!measured) return;
    const float w = measured->width(), h = measured->height();
    // A root without a size yet has no shape, and the ratio divides by the width.
    if (w <= 0.0f || h <= 0.0f) return;
    const bool changed = std::abs(w - _lastWidth) >= 1.0f || std::abs(h - _lastHeight) >= 1.0f;
    if (!changed && !force) return;
    _lastWidth = w;
    _lastHeight = h;
    // 1080 × 1920 has a ratio of 1.78 and is a phone, 1536 × 2048 has 1.33 and is a tablet;
    // exactly the breakpoint is a phone.
    const bool tablet = IsTabletShape(w, h, tabletBreakpointRatio);
    _isTabletMode = tablet;
    ApplyLayout(tablet);
}

void ResponsiveLayoutController::ApplyLayout(bool tablet) {
    // Texts drawn no smaller than minTextPixels on this screen.
    float leastUnits = 0.0f;
    // Pixels become units through the canvas scale: 11.05 pixels at a scale of 0.5 are 22.1 units.
    // Without a safe-area root or a canvas above it the floor stays 0 and is skipped.
    if (auto* root = safeAreaRoot.lock())
        if (auto* canvas = root->gameObject().getInParent<engine::ui::Canvas>(); canvas && canvas->scaleFactor() > 0.0f)
            leastUnits = (minTextPixels + 0.05f) / canvas->scaleFactor();
    if (auto* hud = hudController.lock()) {
        HudLayout::Apply(*hud, tablet, 0.0f);
        if (onHudLayout) onHudLayout(tablet);
        // Last, so it also covers sizes the layout or the callback has just set.
        if (leastUnits > 0.0f) HudLayout::FloorTextSizes(*hud, leastUnits);
    }
    if (auto* ticker = tickerRect.lock()) {
        ticker->setAnchors({0, 1}, {1, 1});
        ticker->setPivot({0.5f, 1});
        ticker->setOffsetMin(tablet ? glm::vec2(16, -159) : glm::vec2(16, -288));
        ticker->setOffsetMax(tablet ? glm::vec2(-16, -117) : glm::vec2(-16, -242));
    }
    ITabBarLayout* bar = nullptr;
    if (auto* component = navigationManager.lock()) bar = dynamic_cast<ITabBarLayout*>(component);
    // A referenced component that isn't an ITabBarLayout doesn't fall back to the registered bar.
    if (!bar && !navigationManager.unsafeGet()) bar = ITabBarLayout::Current();
    if (bar) bar->SetLayoutMode(tablet);
    if (auto* component = navigationManager.lock(); component && leastUnits > 0.0f)
        HudLayout::FloorTextSizes(component->gameObject(), leastUnits);
    if (auto* view = mainViewContainer.lock()) {
        view->setOffsetMin(tablet ? glm::vec2(0, 0) : glm::vec2(0, 150));
        view->setOffsetMax(tablet ? glm::vec2(-navigationRailWidth, -162) : glm::vec2(0, -290));
    }
    if (auto* fitter = stackFitter.lock()) {
        fitter->leastTextUnits = leastUnits;
        // Set field by field because the fitter's SetLayoutMode would replace the customer heights
        // configured here with its own.
        fitter->infoPanelHeight = tablet ? 55.0f : 75.0f;
        fitter->customerPanelHeight = tablet ? customerPanelHeightTablet : customerPanelHeightPhone;
        fitter->ApplyStackLayout();
    }
}

}  // namespace Drevikon::UI
