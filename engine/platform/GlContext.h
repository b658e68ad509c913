#pragma once
// An OpenGL 3.3 core context with no window at all: EGL's surfaceless platform on Mesa
// (llvmpipe where there is no GPU). Visual tests and headless runs draw through it into a
// framebuffer object. create() says why it failed instead of throwing.
#include <memory>
#include <string>

namespace engine {

class GlContext {
public:
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // A current offscreen context, or null with the reason in *error (also logged).
    static std::unique_ptr<GlContext> createOffscreen(std::string* error = nullptr);

    bool makeCurrent();
    // Leaves the context current on no thread, so another thread can make it current.
    void release();
    // "OpenGL 4.5 (Core Profile) Mesa ..., llvmpipe ..." for the log.
    std::string description() const;

private:
    GlContext() = default;
    void* _display = nullptr;  // EGLDisplay
    void* _context = nullptr;  // EGLContext
};

}  // namespace engine
