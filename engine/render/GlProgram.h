#pragma once
// Builds an OpenGL program from a vertex and a fragment shader's source, on the current
// context. Both the 2D batcher and the 3D renderer build theirs here.
#include <string>

namespace engine {

struct GlProgramBuild {
    unsigned program = 0;  // 0 when it failed
    bool compiled = false; // false: a stage did not compile; true with no program: no link
    std::string log;       // the compiler's or linker's words when it failed
};

GlProgramBuild buildGlProgram(const std::string& vertexSource, const std::string& fragmentSource);

}  // namespace engine
