/*
 * Builds interface objects placed by fractions of their parent, so they follow the parent when it
 * changes size. Box makes the bare rectangle; Panel, Text and FlatButton each start from it and
 * add their widgets. FitInParent instead works in fixed units and corrects its own rectangle after
 * each frame's updates.
 */
#include "creature_screens/windows/ScreenParts.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::Vozerud::UI {

using namespace engine::ui;

engine::GameObject& ScreenParts::Box(engine::GameObject& parent, const std::string& name, float minX, float minY, float maxX,
                                     float maxY) {
    auto& object = createChild(parent, name);
    // Anchors run from 0 to 1 across the parent: {0.5, 0} to {1, 1} covers its right half. The
    // zero offsets below put the edges exactly on them.
    object.get<RectTransform>()->setAnchors({minX, minY}, {maxX, maxY}).setPivot({0.5f, 0.5f});
    object.get<RectTransform>()->setOffsetMin({0, 0}).setOffsetMax({0, 0});
    return object;
}

Image& ScreenParts::Panel(engine::GameObject& parent, const std::string& name, Color color, float minX, float minY, float maxX,
                          float maxY) {
    return Box(parent, name, minX, minY, maxX, maxY).add<Image>(color);
}

Label& ScreenParts::Text(engine::GameObject& parent, const std::string& name, const std::string& text, float size, Color color,
                         bool bold, TextAnchor alignment, float minX, float minY, float maxX, float maxY) {
    auto& label = Box(parent, name, minX, minY, maxX, maxY)
                      .add<Label>(text, size, bold ? engine::FontStyle::Bold : engine::FontStyle::Regular);
    label.setColor(color);
    label.setAlignment(alignment);
    label.setRichText(true);
    label.setWrapping(true);
    // Long texts shrink to fit, never below what a phone still reads.
    label.setAutoSize(std::min(size, 22.0f), size);
    // Labels take no pointer hits, so a caption lying over its button does not come between the
    // pointer and the button's image.
    label.setRaycastTarget(false);
    return label;
}

Button& ScreenParts::FlatButton(engine::GameObject& parent, const std::string& name, Color color, const std::string& caption,
                                float captionSize, float minX, float minY, float maxX, float maxY) {
    auto& object = Box(parent, name, minX, minY, maxX, maxY);
    auto& image = object.add<Image>(color);
    auto& button = object.add<Button>();
    button.setTargetGraphic(&image);
    // The caption is a child label, which is how CaptionOf finds it again from the button's
    // object.
    Text(object, "Text", caption, captionSize, Color::white(), true, TextAnchor::MiddleCenter).rect().inset(6, 6, 2, 2);
    return button;
}

Label* ScreenParts::CaptionOf(engine::GameObject* object) { return object ? object->getInChildren<Label>(true) : nullptr; }

void FitInParent::lateUpdate() {
    auto* rect = gameObject().get<RectTransform>();
    if (!rect) return;
    auto* parentRect = rect->parentRect();
    if (!parentRect) return;
    const glm::vec2 parent = parentRect->rectSize();
    // The margin counts on both sides: a width of 900 with margin 20 in a parent 800 wide becomes
    // 760. The outer max keeps the size at zero when the margins alone exceed the parent.
    const glm::vec2 size{std::max(0.0f, std::min(_width, parent.x - 2 * _margin)),
                         std::max(0.0f, std::min(_height, parent.y - 2 * _margin))};
    // Written only on a change, so a settled dialog does not have its rectangle set again every
    // frame.
    if (rect->sizeDelta() != size) rect->setSizeDelta(size);
}

}  // namespace Drevikon::Vozerud::UI
