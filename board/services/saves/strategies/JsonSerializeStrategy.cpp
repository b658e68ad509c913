/*
 * Saves and loads records as unsealed text, one file per record. PrepareRecord settles the path
 * and the held check at once and leaves making the text and the disk work to the returned
 * function. LoadRecordText feeds that check: a file that exists but cannot be read is held, and
 * later writes of it are refused.
 */
#include "board/services/saves/strategies/JsonSerializeStrategy.h"

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves::Strategies {

JsonSerializeStrategy::PreparedWrite JsonSerializeStrategy::PrepareRecord(std::string_view typeName,
                                                                          std::string_view fileNameWithExtension,
                                                                          RecordText text) {
    // Built up front as an owned string because typeName is only a view and the write may run
    // after its text is gone.
    const std::string failed = "[JsonSerializeStrategy] Failed to save " + std::string(typeName) + ".";
    const auto path = PathOf(fileNameWithExtension, "JsonSerializeStrategy");
    if (!path) {
        engine::Log::error(failed);
        // A default PreparedWrite has the state Failed and no write function.
        return {};
    }
    switch (CheckHeld(fileNameWithExtension)) {
        case HeldWrite::Allowed:
            break;
        case HeldWrite::RefusedFirst:
            engine::Log::error(failed + " " + path->filename().string() +
                               " could not be read at start; it is left as it is.");
            // The first refusal differs only in being logged; the caller gets Refused either way.
            [[fallthrough]];
        case HeldWrite::Refused:
            return {PreparedWrite::State::Refused, {}};
    }
    // The lambda owns the path, the text maker and the message and does not capture this. text()
    // is called inside it, so the JSON is made on the writing thread. FolderSync::Later leaves the
    // folder flush to the FinishWrites step, once for a whole batch.
    return {PreparedWrite::State::Ready, [path = *path, text = std::move(text), failed] {
                if (engine::io::writeFileAtomic(path, text(), engine::io::FolderSync::Later)) return true;
                engine::Log::error(failed);
                return false;
            }};
}

std::optional<std::string> JsonSerializeStrategy::LoadRecordText(std::string_view fileNameWithExtension) {
    const auto path = PathOf(fileNameWithExtension, "JsonSerializeStrategy");
    if (!path) return std::nullopt;
    auto read = engine::io::readFileAtMost(*path, MaxRecordBytes);
    switch (read.status) {
        case engine::io::BoundedRead::Status::Missing:
            engine::Log::info("[JsonSerializeStrategy] There is no saved " + std::string(fileNameWithExtension) +
                              " found.");
            // A missing file is not held, so the first save can still create it.
            return std::nullopt;
        case engine::io::BoundedRead::Status::TooLarge:
        case engine::io::BoundedRead::Status::Unreadable:
            // Plain files are for looking at while developing: left as they are, never written over.
            engine::Log::error("[JsonSerializeStrategy] " + path->filename().string() +
                               " could not be read; it is left as it is.");
            Hold(fileNameWithExtension);
            return std::nullopt;
        case engine::io::BoundedRead::Status::Read:
            break;
    }
    return std::move(read.bytes);
}

}  // namespace Blendora::Game::Services::Saves::Strategies
