/*
 * Records frames instead of drawing them. beginFrame or continueFrame opens _current, submit and
 * copyFrom add to it, and endFrame moves it into _frames. A target that has been set stays current
 * across frames until it is replaced.
 */
#include "engine/render/NullRenderer.h"

#include "engine/log/Log.h"

namespace engine {

namespace {
class NullRenderTarget final : public RenderTarget {
public:
    // RenderTarget takes its width and height from its texture, so one is needed even though
    // nothing is drawn into it.
    NullRenderTarget(int width, int height) : RenderTarget(Texture::createGpuOnly(width, height, "render-target")) {}
};
}  // namespace

void NullRenderer::beginFrame(int width, int height, Rgba8 clearColor) {
    if (_inFrame) Log::warning("[NullRenderer] beginFrame before the last frame ended.");
    // The target is noted now, so a later setRenderTarget affects only the next frame. A frame
    // still open is overwritten and never reaches _frames.
    _current = Frame{width, height, clearColor, _target, {}, false, {}, 0};
    _inFrame = true;
}

void NullRenderer::continueFrame(int width, int height, std::vector<RectI> regions) {
    if (_inFrame) Log::warning("[NullRenderer] continueFrame before the last frame ended.");
    _current = Frame{width, height, {}, _target, {}, true, std::move(regions), 0};
    _inFrame = true;
}

void NullRenderer::copyFrom(const RenderTarget&) {
    if (!_inFrame) {
        Log::warning("[NullRenderer] copyFrom outside a frame is ignored.");
        return;
    }
    ++_current.copies;
}

void NullRenderer::submit(const DrawList& list) {
    if (!_inFrame) {
        Log::warning("[NullRenderer] submit outside a frame is ignored.");
        return;
    }
    _current.submissions.push_back(list);
}

void NullRenderer::endFrame() {
    if (!_inFrame) {
        Log::warning("[NullRenderer] endFrame without beginFrame.");
        return;
    }
    _inFrame = false;
    // The ninth finished frame pushes out the first. Erasing shifts the others, so a pointer from
    // lastFrame must not be kept across endFrame.
    if (_frames.size() >= kLastFrames) _frames.erase(_frames.begin());
    _frames.push_back(std::move(_current));
    _current = Frame{};
}

Image NullRenderer::readPixels() {
    if (_frames.empty()) {
        Log::warning("[NullRenderer] No frame to read.");
        return {};
    }
    const Frame& last = _frames.back();
    // A continued frame has the default colour, opaque black.
    return Image(last.width, last.height, last.clearColor);
}

std::shared_ptr<RenderTarget> NullRenderer::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::error("[NullRenderer] Render target size must be positive.");
        return nullptr;
    }
    return std::make_shared<NullRenderTarget>(width, height);
}

void NullRenderer::setRenderTarget(std::shared_ptr<RenderTarget> target) { _target = std::move(target); }

std::unique_ptr<IRenderer> createNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
