// The floor of the start-up benches: a process that makes the same offscreen GL context the
// game draws into, clears a frame the size of the game's, waits for it and says so.
#include <epoxy/gl.h>

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/platform/GlContext.h"

int main() {
    engine::Log::setConsoleEnabled(false);
    auto context = engine::GlContext::createOffscreen();
    if (!context) return 1;
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 540, 960, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 540, 960);
    glClearColor(0.1f, 0.07f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    std::printf("bare: drawn\n");
    std::fflush(stdout);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return 0;
}
