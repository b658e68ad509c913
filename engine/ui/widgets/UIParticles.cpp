/*
 * Collects the current particles each time it is drawn and emits one tinted quad for each with a
 * positive size, offset from the rectangle's pivot. Without a valid sprite the quads carry no
 * texture.
 */
#include "engine/ui/widgets/UIParticles.h"

#include "engine/scene/GameObject.h"

namespace engine::ui {

UIParticles& UIParticles::setSprite(std::optional<Sprite> sprite) {
    _sprite = std::move(sprite);
    return *this;
}

void UIParticles::populate(DrawContext& ctx) {
    ParticleSystem* system = gameObject().get<ParticleSystem>();
    if (!system) return;
    _quads.clear();
    system->collectQuads(_quads);
    const Rect& r = ctx.rect();
    glm::vec2 origin = r.min() + r.size() * rect().pivot();
    bool textured = _sprite && _sprite->valid();
    RectF uv = textured ? _sprite->uv() : RectF{0, 0, 1, 1};
    auto texture = textured ? _sprite->texture : nullptr;
    for (const ParticleQuad& q : _quads) {
        if (q.size <= 0.f) continue;
        glm::vec2 c = origin + q.center;
        // A size of 10 centred on 50 starts at 45.
        Rect box{c.x - q.size * 0.5f, c.y - q.size * 0.5f, q.size, q.size};
        ctx.addQuad(box, uv, drawColor() * Color::fromVec(q.color), texture);
    }
}

}  // namespace engine::ui
