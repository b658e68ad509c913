// The glTF library's implementation, compiled once (its options are set in CMakeLists.txt).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
