#pragma once
// The desktop's browser through xdg-open. The URL is handed over as one argument, never
// through a shell, and is not logged (it carries the sign-in's challenge and state).
#include "account/desktop/IBrowserOpener.h"

namespace Drevikon::Auth {

class SystemBrowserOpener final : public IBrowserOpener {
public:
    bool open(const std::string& url) override;
};

}  // namespace Drevikon::Auth
