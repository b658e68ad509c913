#include "board/services/saves/strategies/BaseSerializeStrategy.h"

#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves::Strategies {

void BaseSerializeStrategy::Initialize() { SaveDirectoryPath = engine::io::dataDirectory() / SaveDir(); }

std::optional<std::filesystem::path> BaseSerializeStrategy::PathOf(std::string_view fileNameWithExtension,
                                                                   std::string_view speaker) const {
    const std::filesystem::path name(fileNameWithExtension);
    const bool plain = !fileNameWithExtension.empty() && fileNameWithExtension != "." &&
                       fileNameWithExtension != ".." && fileNameWithExtension.find('/') == std::string_view::npos &&
                       fileNameWithExtension.find('\0') == std::string_view::npos;
    if (!plain) {
        engine::Log::error("[" + std::string(speaker) + "] Refused the record file name \"" +
                           std::string(fileNameWithExtension) + "\".");
        return std::nullopt;
    }
    if (SaveDirectoryPath.empty()) {
        engine::Log::error("[" + std::string(speaker) + "] The save folder is not set; the strategy was never set up.");
        return std::nullopt;
    }
    return SaveDirectoryPath / name;
}

}  // namespace Blendora::Game::Services::Saves::Strategies
