#pragma once
// Lets the board scene end while a start-up step works on its worker thread: Close waits for
// the step running now and keeps any later one from starting, so no step touches a service
// after the scene let go of it.
#include <functional>
#include <mutex>

namespace Blendora::Game::Commands {

class StartupGate {
public:
    // Runs the work unless the gate is closed; false when it did not run.
    bool Run(const std::function<void()>& work) {
        std::lock_guard lock(_mutex);
        if (_closed) return false;
        work();
        return true;
    }
    void Close() {
        std::lock_guard lock(_mutex);
        _closed = true;
    }
    bool Closed() const {
        std::lock_guard lock(_mutex);
        return _closed;
    }

private:
    mutable std::mutex _mutex;
    bool _closed = false;
};

}  // namespace Blendora::Game::Commands
