#include "shell/hub/SignOutRoad.h"

#include <chrono>
#include <exception>

#include "account/auth/DrevikonAuth.h"
#include "account/boot/BootScene.h"
#include "account/state/GameStateSaveManager.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shell/windows/BaseModalWindow.h"

namespace Drevikon::UI {

namespace {

bool g_running = false;

// Cleared however the road ends, a cancelled one (the game quitting) included.
struct RunningFlag {
    RunningFlag() { g_running = true; }
    ~RunningFlag() { g_running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

}  // namespace

bool SignOutRoad::Running() { return g_running; }

bool SignOutRoad::Start(const std::string& who, engine::Handle<BaseModalWindow> window) {
    if (g_running) {
        engine::Log::info("[" + who + "] Sign-out already under way.");
        return false;
    }
    g_running = true;  // before the task's first step, so a second click in this frame is refused too
    engine::Tasks::run(Run(who, std::move(window)));
    return true;
}

engine::Task<> SignOutRoad::Run(std::string who, engine::Handle<BaseModalWindow> window) {
    RunningFlag running;
    const std::string tag = "[" + who + "] ";
    engine::Log::info(tag + "Signing out and saving game state...");
    auto& auth = Auth::DrevikonAuth::Instance();
    const bool signedIn = auth.IsSignedIn();
    if (signedIn) {
        // A synchronisation already under way would make the last one below skip, and could
        // still be talking to the backend when the session ends: the last changes would miss
        // the cloud. Its call ends by its own time-out at the latest.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(SyncWaitSeconds);
        co_await engine::waitUntil([until] {
            auto* keeper = Core::Saves::GameStateSaveManager::Instance();
            return !keeper || !keeper->IsSyncing() || std::chrono::steady_clock::now() >= until;
        });
    }
    if (auto* keeper = Core::Saves::GameStateSaveManager::Instance()) {
        try {
            keeper->SaveSnapshotImmediate();
        } catch (const std::exception& e) {
            engine::Log::error(tag + "Saving the snapshot failed: " + e.what());
        }
        if (signedIn) {
            try {
                auto sync = keeper->SyncSnapshotToCloudAsync();
                (void)co_await sync;
            } catch (const std::exception& e) {
                engine::Log::error(tag + "The synchronisation failed: " + e.what());
            }
        }
    }
    try {
        auto signOut = auth.SignOut();
        co_await signOut;
    } catch (const std::exception& e) {
        engine::Log::error(tag + "Signing out failed: " + e.what());
    }
    // Counted for the account that left; the next account's cloud brings its own.
    Vozerud::Labor::PlayerMaterialsInventory::Instance().ResetToZero();

    if (auto* open = window.lock()) open->Close();
    engine::SceneManager::loadScene(Auth::BootScene::SceneName);
}

}  // namespace Drevikon::UI
