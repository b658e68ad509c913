#pragma once
// The component on an element kind's icon template: the icon image and its blocked look.
// The blocked look is a greyed copy of the icon (the engine's interface images have no
// materials), swapped in by SetBlocked; it is asked of its source the first time it is shown,
// so a board whose cells are all open never makes one. Made by the icon templates of GameArt.
#include <functional>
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
    FieldElementIconComponent(engine::Sprite normal, std::function<engine::Sprite()> blockedLook)
        : _normalSprite(std::move(normal)), _blockedLook(std::move(blockedLook)) {}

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
    std::function<engine::Sprite()> _blockedLook;
    std::optional<engine::Sprite> _blockedSprite;  // once asked of _blockedLook
    bool _blocked = false;
};

}  // namespace Blendora::Core::Configs::Elements
