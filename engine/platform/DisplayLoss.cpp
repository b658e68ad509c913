/*
 * Installs an Xlib I/O error handler that runs one owner-supplied function and then ends the
 * process. watch() puts the handler in place and setHandler() stores the function under a mutex.
 * The function is looked up only when the display is lost, so the two may be called in either
 * order and the function may be replaced later.
 */
#include "engine/platform/DisplayLoss.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "engine/log/Log.h"

namespace engine::DisplayLoss {

namespace {

// Xlib's types, without its headers: SDL loads the library itself at run time.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& handler() {
    static std::function<void()> keep;
    return keep;
}

int onDisplayGone(void*) {
    static std::atomic<bool> noticed{false};
    // A second loss noticed while the handler runs (it touched the display again) ends at once.
    if (!noticed.exchange(true)) {
        Log::error("[DisplayLoss] The connection to the display was lost: keeping the game's state, then ending");
        std::function<void()> keep;
        {
            // The function is copied under the lock and run outside it, so it may call setHandler
            // itself without a deadlock.
            std::lock_guard<std::mutex> lock(handlerMutex());
            keep = handler();
        }
        // Exceptions stop here because the caller is Xlib's C code, and the process must still
        // reach _exit below.
        try {
            if (keep) keep();
        } catch (const std::exception& e) {
            Log::error(std::string("[DisplayLoss] Keeping the state failed: ") + e.what());
        } catch (...) {
            Log::error("[DisplayLoss] Keeping the state failed");
        }
    }
    // _exit does not flush stdio buffers, so pending output is written out first.
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace

void setHandler(std::function<void()> keep) {
    std::lock_guard<std::mutex> lock(handlerMutex());
    handler() = std::move(keep);
}

bool watch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null until SDL's video subsystem runs; with another driver, such as
    // Wayland, there is no Xlib connection to watch.
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
    // The library SDL already loaded; never a second copy.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) {
        Log::warning("[DisplayLoss] The X library is not loaded: the display is not watched");
        return false;
    }
    auto* set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set != nullptr) set(&onDisplayGone);
    // dlopen with RTLD_NOLOAD still adds a reference when it succeeds. This gives back only that
    // one; SDL's own keeps the library, and the installed handler's caller, loaded.
    dlclose(xlib);
    if (set == nullptr) Log::warning("[DisplayLoss] The X library has no I/O error handler: the display is not watched");
    return set != nullptr;
}

}  // namespace engine::DisplayLoss
