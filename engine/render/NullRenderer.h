#pragma once
// The renderer for logic tests and runs without any GL: it keeps a copy of every frame's
// submissions so a test can ask what was drawn. readPixels gives the frame's clear colour.
#include <vector>

#include "engine/render/IRenderer.h"

namespace engine {

class NullRenderer final : public IRenderer {
public:
    struct Frame {
        int width = 0;
        int height = 0;
        Rgba8 clearColor;
        std::shared_ptr<RenderTarget> target;  // null = default framebuffer
        std::vector<DrawList> submissions;
        bool kept = false;              // continued: nothing cleared
        std::vector<RectI> regions;     // where a continued frame draws (none = everywhere)
        int copies = 0;                 // copyFrom calls
    };

    const char* backendName() const override { return "null"; }
    void beginFrame(int width, int height, Rgba8 clearColor) override;
    void continueFrame(int width, int height, std::vector<RectI> regions) override;
    void copyFrom(const RenderTarget& source) override;
    void submit(const DrawList& list) override;
    void endFrame() override;
    Image readPixels() override;
    std::shared_ptr<RenderTarget> createRenderTarget(int width, int height) override;
    void setRenderTarget(std::shared_ptr<RenderTarget> target) override;
    const std::shared_ptr<RenderTarget>& renderTarget() const override { return _target; }

    // Finished frames, oldest first (the last kLastFrames are kept).
    const std::vector<Frame>& frames() const { return _frames; }
    const Frame* lastFrame() const { return _frames.empty() ? nullptr : &_frames.back(); }
    bool inFrame() const { return _inFrame; }
    void clearFrames() { _frames.clear(); }
    static constexpr size_t kLastFrames = 8;

private:
    std::vector<Frame> _frames;
    Frame _current;
    bool _inFrame = false;
    std::shared_ptr<RenderTarget> _target;
};

}  // namespace engine
