#pragma once
// An offscreen colour buffer a renderer draws into. Its texture() can be drawn by the UI
// like any other texture (a 3D view shown in a window); the backend that made the target
// supplies the pixels. Made by IRenderer::createRenderTarget.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    int width() const { return _texture->width(); }
    int height() const { return _texture->height(); }
    const std::shared_ptr<Texture>& texture() const { return _texture; }

protected:
    explicit RenderTarget(std::shared_ptr<Texture> texture) : _texture(std::move(texture)) {}

private:
    std::shared_ptr<Texture> _texture;
};

}  // namespace engine
