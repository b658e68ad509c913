#include "board/services/saves/strategies/JsonSerializeStrategy.h"

#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves::Strategies {

bool JsonSerializeStrategy::SaveRecordText(std::string_view typeName, std::string_view fileNameWithExtension,
                                           std::string_view jsonText) {
    const auto path = PathOf(fileNameWithExtension, "JsonSerializeStrategy");
    if (!path || !engine::io::writeFileAtomic(*path, jsonText)) {
        engine::Log::error("[JsonSerializeStrategy] Failed to save " + std::string(typeName) + ".");
        return false;
    }
    return true;
}

std::optional<std::string> JsonSerializeStrategy::LoadRecordText(std::string_view fileNameWithExtension) {
    const auto path = PathOf(fileNameWithExtension, "JsonSerializeStrategy");
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) {
        engine::Log::info("[JsonSerializeStrategy] There is no saved " + std::string(fileNameWithExtension) +
                          " found.");
        return std::nullopt;
    }
    // readFile logs a file that is there but cannot be read.
    return engine::io::readFile(*path);
}

}  // namespace Blendora::Game::Services::Saves::Strategies
