#pragma once
// GL objects the files of Gl3DBackend share (not for use elsewhere): textures and framebuffers
// made the way every surface wants them, and a colour copy between framebuffers.
#include <epoxy/gl.h>

namespace engine::gl3d {

constexpr GLuint kNoName = 0;

// Clamped to the edge, with the one filter for minifying and magnifying.
GLuint makeTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height, const void* pixels,
                   GLint filter);
// 0 when the framebuffer is incomplete (nothing is left behind then).
GLuint makeFramebuffer(GLuint colour, GLuint depthTexture, GLuint depthRenderbuffer);
// Copies colour between framebuffers of one size, turned upside down on request; within the
// scissor when its test is on (left on).
void blitColour(GLuint from, GLuint to, int width, int height, bool flip);

}  // namespace engine::gl3d
