// Serves the loopback backend on 127.0.0.1 until interrupted, so the game can be played
// online by hand: `loopback-backend --port 54321`, then in another terminal
// `SUPABASE_ANON_KEY=<key> bash scripts/run.sh --backend-url http://127.0.0.1:54321`.
// The state lives in memory and is gone when the program stops. With --faults the backend
// misbehaves at random, as a bad network or a struggling service would, and prints each
// fault it injects.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/LoopbackBackend.h"

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

constexpr std::string_view kUsage =
    "Usage: loopback-backend [--port N] [--anon-key KEY] [--faults PLAN]\n"
    "  --port N        port on 127.0.0.1 (default: any free one)\n"
    "  --anon-key KEY  the anonymous key clients must send (default: $SUPABASE_ANON_KEY,\n"
    "                  else a new random one, printed once below)\n"
    "  --faults PLAN   seed=N,rate=R[,kinds=K+K...][,delay-ms=N]: each request meets a fault\n"
    "                  with the chance R (0 to 1), its kind drawn among delay, hang, 5xx,\n"
    "                  malformed, empty and dropped (the change applied, the reply lost)\n";

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string key;
    if (const char* env = std::getenv("SUPABASE_ANON_KEY")) key = env;
    bool keyGiven = !key.empty();
    std::optional<testing_support::LoopbackBackend::FaultPlan> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
            if (port <= 0 || port > 65535) return std::fputs(kUsage.data(), stderr), 2;
        } else if (arg == "--anon-key" && i + 1 < argc) {
            key = argv[++i];
            keyGiven = true;
        } else if (arg == "--faults" && i + 1 < argc) {
            std::string why;
            faults = testing_support::LoopbackBackend::parseFaultPlan(argv[++i], why);
            if (!faults) return std::fprintf(stderr, "loopback-backend: --faults: %s\n%s", why.c_str(), kUsage.data()), 2;
        } else {
            std::fputs(kUsage.data(), arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        testing_support::LoopbackBackend backend(key, port);
        if (faults) {
            std::printf("loopback-backend: faults at a rate of %.3f (seed %u)\n", faults->rate, static_cast<unsigned>(faults->seed));
            backend.setFaultPlan(*faults, [](const std::string& route, const testing_support::LoopbackBackend::Fault& fault) {
                static std::mutex printing;
                std::lock_guard lock(printing);
                std::printf("loopback-backend: fault %s on %s\n", testing_support::LoopbackBackend::faultName(fault.kind).data(),
                            route.c_str());
                std::fflush(stdout);
            });
        }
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
