// Serves the loopback backend on 127.0.0.1 until interrupted, so the game can be played
// online by hand: `loopback-backend --port 54321`, then in another terminal
// `SUPABASE_ANON_KEY=<key> bash scripts/run.sh --backend-url http://127.0.0.1:54321`.
// The state lives in memory and is gone when the program stops.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/LoopbackBackend.h"

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

constexpr std::string_view kUsage =
    "Usage: loopback-backend [--port N] [--anon-key KEY]\n"
    "  --port N        port on 127.0.0.1 (default: any free one)\n"
    "  --anon-key KEY  the anonymous key clients must send (default: $SUPABASE_ANON_KEY,\n"
    "                  else a new random one, printed once below)\n";

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string key;
    if (const char* env = std::getenv("SUPABASE_ANON_KEY")) key = env;
    bool keyGiven = !key.empty();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
            if (port <= 0 || port > 65535) return std::fputs(kUsage.data(), stderr), 2;
        } else if (arg == "--anon-key" && i + 1 < argc) {
            key = argv[++i];
            keyGiven = true;
        } else {
            std::fputs(kUsage.data(), arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        testing_support::LoopbackBackend backend(key, port);
        std::printf("loopback-backend: serving on %s (GraphQL at %s)\n", backend.url().c_str(), backend.graphqlUrl().c_str());
        if (!keyGiven)
            std::printf("loopback-backend: no key was given; use this one:\n  SUPABASE_ANON_KEY=%s\n", backend.anonKey().c_str());
        std::printf("loopback-backend: play with  bash scripts/run.sh --backend-url %s  (Ctrl-C here to stop)\n",
                    backend.url().c_str());
        std::fflush(stdout);
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loopback-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
