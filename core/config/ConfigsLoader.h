#pragma once
// Reads the configuration assets from the resource store into their records.
//
// The container file names the other asset files by resource path; element kinds are
// referred to by their Id everywhere else (chains, drop tables, the starting board,
// level-up prizes, scheme nodes). The format is described in resources/Configs/README.md.
//
// Faults in the data are logged with "[ConfigsLoader] " and the asset's path, and the faulty
// piece is left out: a kind without an Id or with an Id already taken is refused (a fresh id
// would orphan its saved elements on every run), a reference to an unknown id is dropped,
// a member of the wrong kind keeps its default, an unknown key is warned about.
// Thread-safe: it only reads files and builds new objects.
#include <memory>
#include <string_view>
#include <vector>

#include "core/config/ConfigsConstants.h"
#include "core/config/ConfigsContainer.h"

namespace Blendora::Core::Configs {

class ConfigsLoader {
public:
    // Null (logged) when the container asset is missing or not a JSON object.
    static std::shared_ptr<Game::Configs::ConfigsContainer> LoadContainer(
        std::string_view resourcePath = ConfigsConstants::ConfigsPath);
    // One level asset whose element references are taken from the kinds given (a loaded
    // container's); null (logged) when the asset is missing or not a JSON object.
    static std::shared_ptr<LevelConfig> LoadLevel(std::string_view resourcePath,
                                                  const std::vector<Elements::ElementConfigPtr>& kinds);
};

}  // namespace Blendora::Core::Configs
