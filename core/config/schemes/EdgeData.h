#pragma once
// An edge of the scheme editor's graph, from an output port to an input port.
#include <string>

namespace Blendora::Core::Schemes::Data {

struct EdgeData {
    std::string OutputNodeID;
    std::string InputNodeID;
    std::string OutputPortName;
    std::string InputPortName;
};

}  // namespace Blendora::Core::Schemes::Data
