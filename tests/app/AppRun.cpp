/*
 * Builds one shell command that starts the executable inside a test's folder, waits for it to end,
 * then returns its exit code with what it printed to run.txt. A second helper reads a run's saved
 * user record back through the save strategy.
 */
#include "tests/app/AppRun.h"

#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "engine/io/DataDirectory.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace app_tests {

AppRun runPellucine(const testing_support::TempDir& dir, const std::string& arguments, const std::string& environment,
                    std::chrono::seconds timeout) {
    // env applies the -u removals before the NAME=value words, so an environment holding
    // DISPLAY=:97 puts a display back.
    const std::string command = "cd '" + dir.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u PELLUCINE_DATA_DIR " +
                                "LIBGL_ALWAYS_SOFTWARE=1 " + environment + " timeout -k 5 " +
                                std::to_string(timeout.count()) + " '" + PELLUCINE_EXECUTABLE + "' " + arguments +
                                " > run.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir.path() / "run.txt");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

std::optional<Blendora::Game::User::UserData> savedUser(const std::filesystem::path& dataDir) {
    // The data directory is process-wide, so it is reset once the record is loaded.
    engine::io::setDataDirectory(dataDir);
    Blendora::Game::Services::Saves::Strategies::AesEncryptedJsonStrategy strategy;
    strategy.Initialize();
    auto user = strategy.Load<Blendora::Game::User::UserData>();
    engine::io::setDataDirectory({});
    return user;
}

}  // namespace app_tests
