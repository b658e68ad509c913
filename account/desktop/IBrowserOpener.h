#pragma once
// Opens a URL in the player's browser. False when no browser could be started.
#include <string>

namespace Drevikon::Auth {

class IBrowserOpener {
public:
    virtual ~IBrowserOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

}  // namespace Drevikon::Auth
