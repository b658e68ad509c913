#pragma once
// The view of one board element. Its rectangle, canvas and pointer-hit component belong
// to the UI toolkit and are only named here.
#include "core/mvp/IView.h"

namespace engine::ui {
class RectTransform;
class Canvas;
class GraphicRaycaster;
}  // namespace engine::ui

namespace Blendora::Core::FieldElements {

class IFieldElementView : public virtual MVP::IView {
public:
    virtual engine::ui::RectTransform* RectTransform() = 0;
    virtual engine::ui::Canvas* Canvas() = 0;
    virtual engine::ui::GraphicRaycaster* GraphicRaycaster() = 0;
    virtual void Lock(bool isLocked) = 0;
    virtual void ResetState() = 0;
};

}  // namespace Blendora::Core::FieldElements
