#include "shell/hub/SignOutRoad.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "account/auth/DrevikonAuth.h"
#include "account/boot/BootScene.h"
#include "account/state/GameStateSaveManager.h"
#include "engine/io/DataDirectory.h"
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

// The board's five records of the account that left.
void removeBoardRecords(const std::string& who) {
    static const char* names[] = {"user.dat", "field.dat", "inventory.dat", "stock.dat", "evoprogress.dat"};
    const std::filesystem::path folder = engine::io::dataDirectory() / "Saves";
    for (const char* name : names) {
        std::error_code ec;
        std::filesystem::remove(folder / name, ec);
        if (ec) engine::Log::warning("[" + who + "] Could not remove the board record " + name + ": " + ec.message());
    }
}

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
    bool savedToOwnFile = false;
    if (auto* keeper = Core::Saves::GameStateSaveManager::Instance()) {
        try {
            savedToOwnFile = keeper->SaveSnapshotImmediate();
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
    if (!engine::SceneManager::loadScene(Auth::BootScene::SceneName)) co_return;
    if (!signedIn || !savedToOwnFile) co_return;
    // Once the main scene is gone nothing of it writes the records again.
    auto booted = engine::waitUntil([] {
        return !engine::SceneManager::loadPending() && engine::SceneManager::activeScene().name() == Auth::BootScene::SceneName;
    });
    co_await booted;
    removeBoardRecords(who);
}

}  // namespace Drevikon::UI
