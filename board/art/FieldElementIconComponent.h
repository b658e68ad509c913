#pragma once
// The component on an element kind's icon template: the icon image and its blocked look.
// The blocked look is a greyed copy of the icon (the engine's interface images have no
// materials), swapped in by SetBlocked. Made by the icon templates of GameArt.
#include <optional>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace Blendora::Core::Configs::Elements {

class FieldElementIconComponent final : public engine::Component {
public:
    FieldElementIconComponent() = default;
    FieldElementIconComponent(engine::Sprite normal, engine::Sprite blocked)
        : _normalSprite(std::move(normal)), _blockedSprite(std::move(blocked)) {}

    // The blocked look while locked, else the normal one.
    void SetBlocked(bool locked);
    bool Blocked() const { return _blocked; }
    // Null when the object has no image.
    engine::ui::Image* GetImage() const;
    engine::ui::RectTransform* RectTransform() const;

protected:
    void awake() override;

private:
    // Not saved: both looks come from the art generator.
    engine::Sprite _normalSprite;
    engine::Sprite _blockedSprite;
    bool _blocked = false;
};

}  // namespace Blendora::Core::Configs::Elements
