#pragma once
// Clips everything below this object to its rectangle, for drawing and for the pointer
// (a scroll view's viewport). The object's own graphic is drawn unless told otherwise.
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

class Mask final : public UIBehaviour {
public:
    Mask() = default;
    explicit Mask(bool showMaskGraphic) : _showMaskGraphic(showMaskGraphic) {}

    bool showMaskGraphic() const { return _showMaskGraphic; }
    Mask& setShowMaskGraphic(bool value) {
        _showMaskGraphic = value;
        return *this;
    }

private:
    bool _showMaskGraphic = true;
};

}  // namespace engine::ui
