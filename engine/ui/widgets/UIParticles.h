#pragma once
// Draws the particle system on the same object into its canvas: each particle a square (or
// the sprite) around the rectangle's pivot, in canvas units. It does not catch the pointer.
#include <optional>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class UIParticles : public Graphic {
public:
    UIParticles() { _raycastTarget = false; }
    explicit UIParticles(Sprite sprite) : _sprite(std::move(sprite)) { _raycastTarget = false; }

    const std::optional<Sprite>& sprite() const { return _sprite; }
    UIParticles& setSprite(std::optional<Sprite> sprite);

    void populate(DrawContext& context) override;

private:
    std::optional<Sprite> _sprite;
    std::vector<ParticleQuad> _quads;  // reused between frames
};

}  // namespace engine::ui
