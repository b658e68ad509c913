#pragma once
// Reads the board records through the bound serialize strategy; used by the start-up commands
// on their worker thread.
#include <mutex>
#include <set>
#include <string>

#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IGameLoadService.h"

namespace Blendora::Game::Services::Saves {

class GameLoadService final : public Core::Services::IGameLoadService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGameLoadService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&GameLoadService::_serializeStrategy); }

    std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) override;
    void RecordDoesNotFit(std::string_view fileNameWithExtension) override;
    bool RecordWasRead(std::string_view fileNameWithExtension) const override;

private:
    // From the container:
    Strategies::ISerializeStrategy* _serializeStrategy = nullptr;
    // Not saved: the records read this run (written on the start-up worker, read on the main loop).
    mutable std::mutex _readMutex;
    std::set<std::string, std::less<>> _read;
};

}  // namespace Blendora::Game::Services::Saves
