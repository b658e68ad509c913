#pragma once
// Short messages for the player from code that has no screen of its own (the stores of saved
// state): posted from any thread, shown by whichever screen takes them (the HUD's toast line).
// Each text is kept once until taken; nothing here is ever a secret.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlayerNotices {
public:
    // A store of saved state found a file it cannot read and left it untouched.
    static constexpr const char* SavedDataUnreadable =
        "Saved data could not be read. It is kept as it is, and this session does not save over it.";

    static void post(std::string_view text);
    // The notices posted since the last take, oldest first.
    static std::vector<std::string> take();
};

}  // namespace engine
