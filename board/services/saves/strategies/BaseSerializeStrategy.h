#pragma once
// What every file strategy shares: the folder "Saves" under the game's data folder, fixed when
// the container sets the strategy up.
#include <filesystem>
#include <optional>
#include <string>

#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"

namespace Blendora::Game::Services::Saves::Strategies {

class BaseSerializeStrategy : public ISerializeStrategy, public SimpleDI::ReservedInterfaces::IInitializable {
public:
    // The container binds a strategy under this contract only.
    using Interfaces = SimpleDI::InterfaceList<ISerializeStrategy>;

    // SaveDirectoryPath = <data folder>/<SaveDir>.
    void Initialize() override;
    std::string SaveDir() const override { return "Saves"; }

    // The full folder path; empty until Initialize.
    std::filesystem::path SaveDirectoryPath;

protected:
    // The file inside the folder; nothing (logged) for a name that is not a plain file name,
    // so no caller can reach outside the folder.
    std::optional<std::filesystem::path> PathOf(std::string_view fileNameWithExtension, std::string_view speaker) const;
};

}  // namespace Blendora::Game::Services::Saves::Strategies
