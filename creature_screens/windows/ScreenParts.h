#pragma once
// The few shapes the creature screens are built of, in the canvas's units: flat panels,
// labels, buttons with a caption child "Text", and anchor boxes. The screens' font sizes are
// at least 22 units, 11 pixels on the smallest screen.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class ScreenParts {
public:
    static engine::GameObject& Box(engine::GameObject& parent, const std::string& name, float minX, float minY, float maxX,
                                   float maxY);
    static engine::ui::Image& Panel(engine::GameObject& parent, const std::string& name, engine::ui::Color color, float minX = 0,
                                    float minY = 0, float maxX = 1, float maxY = 1);
    static engine::ui::Label& Text(engine::GameObject& parent, const std::string& name, const std::string& text, float size,
                                   engine::ui::Color color, bool bold = false,
                                   engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft, float minX = 0,
                                   float minY = 0, float maxX = 1, float maxY = 1);
    static engine::ui::Button& FlatButton(engine::GameObject& parent, const std::string& name, engine::ui::Color color,
                                          const std::string& caption, float captionSize, float minX = 0, float minY = 0,
                                          float maxX = 1, float maxY = 1);
    // The first label among the object's children (a button's caption), or null.
    static engine::ui::Label* CaptionOf(engine::GameObject* object);
};

// Keeps a centred dialog at its wanted size, or smaller where the parent is smaller.
class FitInParent final : public engine::Component {
public:
    FitInParent(float width, float height, float margin) : _width(width), _height(height), _margin(margin) {}

protected:
    void lateUpdate() override;

private:
    float _width, _height, _margin;
};

}  // namespace Drevikon::Vozerud::UI
