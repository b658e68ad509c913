#pragma once
// A start-up step that cannot go on (a config it needs did not load). Thrown by the step,
// it ends the start-up run; the game service logs it and the board stays unbuilt.
#include <stdexcept>

namespace Blendora::Game::Commands {

class StartupFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Blendora::Game::Commands
