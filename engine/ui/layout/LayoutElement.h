#pragma once
// Explicit sizes for the layout group that holds this object: minimum, preferred and
// flexible (a share of the space left over) along each axis. -1 leaves a value to others.
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine::ui {

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    LayoutElement() = default;
    LayoutElement(float preferredWidth, float preferredHeight) : _preferredWidth(preferredWidth), _preferredHeight(preferredHeight) {}

    bool ignoreLayout() const override { return _ignoreLayout; }
    LayoutElement& setIgnoreLayout(bool value);

    float minWidth() const override { return _minWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredWidth() const override { return _preferredWidth; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _priority; }

    LayoutElement& setMinWidth(float v);
    LayoutElement& setMinHeight(float v);
    LayoutElement& setPreferredWidth(float v);
    LayoutElement& setPreferredHeight(float v);
    LayoutElement& setFlexibleWidth(float v);
    LayoutElement& setFlexibleHeight(float v);
    LayoutElement& setLayoutPriority(int v);

private:
    bool _ignoreLayout = false;
    float _minWidth = -1.f;
    float _minHeight = -1.f;
    float _preferredWidth = -1.f;
    float _preferredHeight = -1.f;
    float _flexibleWidth = -1.f;
    float _flexibleHeight = -1.f;
    int _priority = 1;
};

}  // namespace engine::ui
