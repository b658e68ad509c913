/*
 * Keeps the icon's aspect ratio and swaps its sprite between two looks, fetching the image from
 * the object at each call rather than holding a pointer.
 */
#include "board/art/FieldElementIconComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Image.h"

namespace Blendora::Core::Configs::Elements {

void FieldElementIconComponent::awake() {
    gameObject().getOrAdd<engine::ui::RectTransform>();
    if (engine::ui::Image* image = GetImage()) image->setPreserveAspect(true);
}

engine::ui::Image* FieldElementIconComponent::GetImage() const { return gameObject().get<engine::ui::Image>(); }

engine::ui::RectTransform* FieldElementIconComponent::RectTransform() const {
    return gameObject().get<engine::ui::RectTransform>();
}

void FieldElementIconComponent::SetBlocked(bool locked) {
    _blocked = locked;
    engine::ui::Image* image = GetImage();
    if (!image) return;
    // Filled even with an empty sprite when there is no source, so the dereference below always
    // has a value.
    if (locked && !_blockedSprite) _blockedSprite = _blockedLook ? _blockedLook() : engine::Sprite{};
    const engine::Sprite& look = locked ? *_blockedSprite : _normalSprite;
    // An invalid look leaves the current sprite showing, though Blocked() already reports the new
    // state.
    if (look.valid()) image->setSprite(look);
}

}  // namespace Blendora::Core::Configs::Elements
