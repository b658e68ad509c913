/*
 * Works out where a record's file lives and whether it may be written, for the strategies built on
 * this class. Initialize has to come first: PathOf refuses names and FinishWrites gives an empty
 * function while the folder is unset. Hold and CheckHeld share one map under a mutex, so a load on
 * one thread can block a later write prepared on another.
 */
#include "board/services/saves/strategies/BaseSerializeStrategy.h"

#include <utility>

#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves::Strategies {

void BaseSerializeStrategy::Initialize() {
    SaveDirectoryPath = engine::io::dataDirectory() / SaveDir();
    engine::io::removeStaleTemporaryFiles(SaveDirectoryPath);
}

std::function<void()> BaseSerializeStrategy::FinishWrites() {
    if (SaveDirectoryPath.empty()) return {};
    // The folder is captured by value, so the step can still run after the strategy is gone.
    return [folder = SaveDirectoryPath] { engine::io::syncFolder(folder); };
}

std::optional<std::filesystem::path> BaseSerializeStrategy::PathOf(std::string_view fileNameWithExtension,
                                                                   std::string_view speaker) const {
    const std::filesystem::path name(fileNameWithExtension);
    // "user.json" passes; "a/user.json", "..", an empty name and one with an embedded NUL are
    // refused before the folder is joined on.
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

void BaseSerializeStrategy::Hold(std::string_view fileNameWithExtension) {
    std::lock_guard lock(_heldMutex);
    // emplace leaves an existing entry alone, so holding the same file again does not reset its
    // logged flag.
    _held.emplace(std::string(fileNameWithExtension), false);
}

BaseSerializeStrategy::HeldWrite BaseSerializeStrategy::CheckHeld(std::string_view fileNameWithExtension) {
    std::lock_guard lock(_heldMutex);
    auto it = _held.find(fileNameWithExtension);
    if (it == _held.end()) return HeldWrite::Allowed;
    // exchange sets the flag and hands back the old one: the first check of a held file gives
    // RefusedFirst, later ones Refused.
    return std::exchange(it->second, true) ? HeldWrite::Refused : HeldWrite::RefusedFirst;
}

}  // namespace Blendora::Game::Services::Saves::Strategies
