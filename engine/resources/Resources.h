#pragma once
// The resource store: game assets found by resource path under one root folder.
//
// A resource path is relative, uses '/', and has no extension ("Configs/ConfigsContainer"):
// the store looks for "<root>/<path>.json", then "<root>/<path>.txt", then "<root>/<path>".
// Absolute paths and paths with a ".." part are refused. The root is, unless set, the folder
// named by $PELLUCINE_RESOURCES_DIR, else "resources" in the current working folder. Nothing is
// cached: every load reads the file. Safe to call from any thread.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    static void setRoot(const std::filesystem::path& root);
    static std::filesystem::path root();

    // No text or JSON resource the game ships comes near this; a larger file is not read.
    static constexpr std::size_t MaxTextBytes = std::size_t{16} << 20;

    // The file's text; nothing, with a logged warning, when it is missing, larger than
    // MaxTextBytes or the path is refused.
    static std::optional<std::string> loadText(std::string_view resourcePath);
    // The parsed JSON; nothing when missing or too large (warning) or not valid JSON (error).
    static std::optional<nlohmann::json> loadJson(std::string_view resourcePath);
    // Whether a file exists for the path; a refused path is logged and reads as absent.
    static bool exists(std::string_view resourcePath);

    // The first existing "<root>/<path><extension>" for the extensions in order ("" = bare
    // name); for loaders of other kinds of asset (textures, models). Not logged when missing.
    static std::optional<std::filesystem::path> resolve(
        std::string_view resourcePath,
        std::initializer_list<std::string_view> extensions = {".json", ".txt", ""});
};

}  // namespace engine
