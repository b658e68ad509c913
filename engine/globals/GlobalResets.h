#pragma once
// The process's resettable globals. Each subsystem that keeps state in a static (a registry,
// a singleton, a link the game sets) registers how to forget it, once, beside that state.
// resetAll() runs every registered reset stage by stage in the order of ResetStage, and
// within a stage by name, so the order never depends on which library was linked or
// initialised first. The game's root runs it when it is destroyed, so the next game starts
// clean; the test programs run it between suites and their fixtures between tests.
// Main thread only; registering is safe from static initialisers.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ResetStage {
    Work,       // pending tasks and queued main-thread actions: their frames may hold objects
    Scenes,     // scene objects, whose destroy hooks may still reach services
    Container,  // the service container, before the singletons its services may point at
    Services,   // singletons, caches of loaded content and links between subsystems
    Interface,  // templates, the interface's screen and layers, input, device and screen state
    Settings,   // the clock, backend settings, the session, environment values read once
    Storage,    // where preferences and saves are written: last, so nothing before writes astray
};

class GlobalResets {
public:
    // Registers a reset under a unique name; a name registered before keeps its first reset
    // (logged). Returns true so a static initialiser can hold the registration.
    static bool add(ResetStage stage, std::string name, std::function<void()> reset);
    // Every registered reset, in the stated order.
    static void resetAll();
    // The registered names in the order resetAll runs them.
    static std::vector<std::string> names();
};

}  // namespace engine
