#pragma once
// What every file strategy shares: the folder "Saves" under the game's data folder, fixed when
// the container sets the strategy up (which also clears the temporary files an interrupted
// write left there), the finishing step of a batch of writes (one folder flush), and the
// records whose file was there but could not be read: those are left as they are and never
// written over while the game runs, so a file that is only unreadable for now keeps the
// player's progress.
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <map>
#include <string>

#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"

namespace Blendora::Game::Services::Saves::Strategies {

class BaseSerializeStrategy : public ISerializeStrategy, public SimpleDI::ReservedInterfaces::IInitializable {
public:
    // The container binds a strategy under this contract only.
    using Interfaces = SimpleDI::InterfaceList<ISerializeStrategy>;

    // No record comes near this; a bigger file is refused unread.
    static constexpr std::size_t MaxRecordBytes = 16u * 1024u * 1024u;

    // SaveDirectoryPath = <data folder>/<SaveDir>.
    void Initialize() override;
    std::string SaveDir() const override { return "Saves"; }
    std::function<void()> FinishWrites() override;

    // The full folder path; empty until Initialize.
    std::filesystem::path SaveDirectoryPath;

protected:
    // The file inside the folder; nothing (logged) for a name that is not a plain file name,
    // so no caller can reach outside the folder.
    std::optional<std::filesystem::path> PathOf(std::string_view fileNameWithExtension, std::string_view speaker) const;

    // Marks the record's file as one to leave alone.
    void Hold(std::string_view fileNameWithExtension);
    // Whether a write of the record is refused, and whether it is the first refusal (to log).
    enum class HeldWrite { Allowed, RefusedFirst, Refused };
    HeldWrite CheckHeld(std::string_view fileNameWithExtension);

private:
    std::mutex _heldMutex;  // loads run on the start-up worker, writes are prepared on the main loop
    std::map<std::string, bool, std::less<>> _held;  // file name -> refusal logged
};

}  // namespace Blendora::Game::Services::Saves::Strategies
