// The floor of the idle-cores measurement (scripts/idle-cores.sh): a process that opens the
// same SDL window with a GL context as the game and clears and shows a frame at the game's
// pace, doing nothing else, for the seconds given (default 10).
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/log/Log.h"
#include "engine/loop/FramePacer.h"
#include "engine/platform/Window.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    engine::Log::setConsoleEnabled(false);
    engine::Window window;
    engine::WindowOptions options;
    if (!window.open(options) || window.offscreen()) {
        std::fprintf(stderr, "bare window: no window\n");
        return 1;
    }
    std::printf("bare window: open\n");
    std::fflush(stdout);
    engine::FramePacer pacer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until && !window.quitRequested()) {
        window.pollEvents();
        glViewport(0, 0, window.width(), window.height());
        glClearColor(0.1f, 0.07f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window.present();
        pacer.waitForNextFrame();
    }
    return 0;
}
