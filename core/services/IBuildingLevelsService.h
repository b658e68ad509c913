#pragma once
// The levels of the mall's buildings (0 = not built), for subsystems beside the mall that must
// not include it (the customers' orders). The mall's building service binds itself under it
// while it lives; without a binding there is no mall to ask.
#include <string_view>

namespace Blendora::Core::Services {

class IBuildingLevelsService {
public:
    virtual ~IBuildingLevelsService() = default;
    virtual int GetBuildingLevel(std::string_view buildingId) const = 0;
};

}  // namespace Blendora::Core::Services
