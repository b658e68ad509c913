#pragma once
// The renderer the game and the UI draw through. A frame is beginFrame, any number of
// submit calls (drawn in order), endFrame; readPixels then gives the frame as an Image
// (top row first). Two backends: the null one records what it was given (logic tests) and
// the GL one draws with the OpenGL context current on the calling thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual const char* backendName() const = 0;

    // Draws into the current target (the default framebuffer unless one is set), cleared to
    // clearColor; width and height are the framebuffer's size in pixels (a render target
    // draws at its own size).
    virtual void beginFrame(int width, int height, Rgba8 clearColor) = 0;
    // Draws into the current target keeping its pixels: until endFrame, every submit and
    // copy lands only inside these rectangles (pixels, top-left origin); none = everywhere.
    virtual void continueFrame(int width, int height, std::vector<RectI> regions) = 0;
    // Copies the pixels of another target of this renderer into the frame at the same place,
    // within the frame's regions.
    virtual void copyFrom(const RenderTarget& source) = 0;
    virtual void submit(const DrawList& list) = 0;
    virtual void endFrame() = 0;
    // The current target's pixels; empty (logged) when there is nothing to read.
    virtual Image readPixels() = 0;

    // Offscreen colour targets, with no depth or stencil (for cameras, 2D drawing and copies):
    // the 3D pass draws into a target with a depth of its own. Null restores the default
    // framebuffer.
    virtual std::shared_ptr<RenderTarget> createRenderTarget(int width, int height) = 0;
    virtual void setRenderTarget(std::shared_ptr<RenderTarget> target) = 0;
    virtual const std::shared_ptr<RenderTarget>& renderTarget() const = 0;
};

struct GlRendererOptions {
    // The context has no window framebuffer (EGL surfaceless): the default target is then an
    // offscreen buffer the renderer sizes to each frame.
    bool offscreenDefault = false;
    // When set, a frame of this size with one quad is drawn and waited for at start, so the
    // driver compiles its shader variants (and the offscreen buffer is made) before the
    // first real frame.
    int warmUpWidth = 0;
    int warmUpHeight = 0;
};

std::unique_ptr<IRenderer> createNullRenderer();
// Null (logged) when no usable GL 3.3 context is current.
std::unique_ptr<IRenderer> createGlRenderer(const GlRendererOptions& options = {});

}  // namespace engine
