#pragma once
// Keeps one interface rectangle, the root the whole interface hangs under, inside the
// device's safe area (away from notches and rounded corners) by its anchors, with zero
// offsets. Each side follows the safe area only when asked. Re-applies when the safe area,
// the screen size or the orientation changes.
#include "engine/platform/Screen.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class RectTransform;
}

namespace Drevikon::UI {

class SafeAreaFitter final : public engine::Component {
public:
    bool applyTop = true;
    bool applyBottom = true;
    bool applyLeft = true;
    bool applyRight = true;

    void ApplySafeArea();

protected:
    void start() override;
    void onEnable() override;
    void update() override;

private:
    bool Changed() const;

    engine::ui::RectTransform* _rectTransform = nullptr;
    engine::RectF _lastSafeArea{};
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    engine::ScreenOrientation _lastOrientation = engine::ScreenOrientation::Portrait;
};

}  // namespace Drevikon::UI
