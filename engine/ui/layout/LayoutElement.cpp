/*
 * Holds explicit layout sizes and requests a new layout when one of them changes. The setters
 * share one helper that compares, stores and returns the element for chaining.
 */
#include "engine/ui/layout/LayoutElement.h"

#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

namespace {
// T is deduced from both field and value, so their types must match exactly.
template <class T>
LayoutElement& assign(LayoutElement& self, T& field, T value) {
    if (field != value) {
        field = value;
        LayoutRebuilder::markDirty();
    }
    return self;
}
}  // namespace

LayoutElement& LayoutElement::setIgnoreLayout(bool v) { return assign(*this, _ignoreLayout, v); }
// Stored as given: LayoutUtility skips negative values, while 0 is a real request.
LayoutElement& LayoutElement::setMinWidth(float v) { return assign(*this, _minWidth, v); }
LayoutElement& LayoutElement::setMinHeight(float v) { return assign(*this, _minHeight, v); }
LayoutElement& LayoutElement::setPreferredWidth(float v) { return assign(*this, _preferredWidth, v); }
LayoutElement& LayoutElement::setPreferredHeight(float v) { return assign(*this, _preferredHeight, v); }
LayoutElement& LayoutElement::setFlexibleWidth(float v) { return assign(*this, _flexibleWidth, v); }
LayoutElement& LayoutElement::setFlexibleHeight(float v) { return assign(*this, _flexibleHeight, v); }
// Starts at 1, above the interface's default of 0, so sizes set here beat those of a layout group
// on the same object.
LayoutElement& LayoutElement::setLayoutPriority(int v) { return assign(*this, _priority, v); }

}  // namespace engine::ui
