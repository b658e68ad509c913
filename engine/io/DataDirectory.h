#pragma once
// The game's persistent data folder (saves, preferences). The program's `--data-dir` sets it;
// otherwise it is $PELLUCINE_DATA_DIR, else $XDG_DATA_HOME/pellucine, else
// ~/.local/share/pellucine. Tests always set a fresh temporary one. The folder is not
// created here: writers create what they write into. Safe to call from any thread.
#include <filesystem>

namespace engine::io {

std::filesystem::path dataDirectory();
// An empty path goes back to the environment's choice.
void setDataDirectory(const std::filesystem::path& path);

}  // namespace engine::io
