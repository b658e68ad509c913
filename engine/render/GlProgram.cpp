/*
 * Compiles the two stages one after the other, links them, and hands back the program with a flag
 * and a log that tell a compile failure from a link failure. Each failing path deletes the GL
 * objects made so far, so a failed build leaves the caller nothing to free.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

namespace engine {

namespace {

GLuint compileStage(GLenum type, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgramBuild buildGlProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    GlProgramBuild out;
    const GLuint vs = compileStage(GL_VERTEX_SHADER, vertexSource, out.log);
    // Without a vertex stage the fragment stage is not tried, so the log keeps the first error.
    const GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, fragmentSource, out.log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return out;
    }
    out.compiled = true;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        out.log = buffer;
        glDeleteProgram(program);
        return out;
    }
    out.program = program;
    return out;
}

}  // namespace engine
