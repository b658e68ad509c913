/*
 * Creates single-level 2D textures and completeness-checked framebuffers, and copies colour from
 * one framebuffer to another. Bindings are changed and not restored: a new texture or framebuffer
 * stays bound, and blitColour leaves its two framebuffers bound for reading and drawing. Callers
 * bind what they need next.
 */
#include "engine/render3d/GlSurfaceObjects.h"

#include <algorithm>

namespace engine::gl3d {

GLuint makeTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height, const void* pixels,
                   GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, pixels);
    // GL's default minifying filter expects mipmaps, and only level 0 exists here, so the filter
    // has to be set for the texture to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// A zero depth argument is skipped. Pass at most one of the two, since both go to the same
// attachment point and the later would replace the earlier.
GLuint makeFramebuffer(GLuint colour, GLuint depthTexture, GLuint depthRenderbuffer) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depthTexture) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    if (depthRenderbuffer)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    return fbo;
}

void blitColour(GLuint from, GLuint to, int width, int height, bool flip) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    if (!flip && glIsEnabled(GL_SCISSOR_TEST)) {
        // The software renderer makes an unscissored copy that keeps its rows a plain memory
        // copy, and builds a shader for any other, anew at every start (it keeps no copy shader
        // on disk). The scissor's rectangle copied unscissored is the same picture.
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const GLint x0 = std::clamp(box[0], 0, width), y0 = std::clamp(box[1], 0, height);
        // Using x0 and y0 as lower bounds keeps the rectangle from turning inside out. With width
        // 100, a scissor at x -10 and 50 wide gives 0 to 40; one at x 150 gives 100 to 100, which
        // is empty and not copied.
        const GLint x1 = std::clamp(box[0] + box[2], x0, width), y1 = std::clamp(box[1] + box[3], y0, height);
        glDisable(GL_SCISSOR_TEST);
        if (x1 > x0 && y1 > y0) glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        return;
    }
    // Swapping the destination's bottom and top rows is what turns the picture over.
    glBlitFramebuffer(0, 0, width, height, 0, flip ? height : 0, width, flip ? 0 : height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

}  // namespace engine::gl3d
