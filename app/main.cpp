// The desktop shell: reads the command line, opens a window (or renders offscreen when
// there is no display), starts the boot scene on its screen and runs the frame loop, at most
// 60 frames a second, until quit, a frame or time limit, or a screenshot that ends the run.
// The game itself is driven through engine::FrameLoop, fed input through the interface's
// event system and drawn from the interface's draw list.
//
// The boot scene signs the player in and enters the board scene. With no backend configured
// (or --sandbox) the session is the developer sandbox: local saves, nothing sent anywhere.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/boot/BootScene.h"
#include "account/desktop/DesktopGoogleBridge.h"
#include "account/desktop/SystemBrowserOpener.h"
#include "account/env/EnvLoader.h"
#include "account/state/GameStateSaveManager.h"
#include "board/art/ArtCache.h"
#include "board/root/GameRoot.h"
#include "board/view/BoardScreen.h"
#include "engine/audio/AudioDevice.h"
#include "engine/http/Url.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/FramePacer.h"
#include "engine/platform/Device.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render/Font.h"
#include "engine/render/IRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "shell/audio/GameAudioFeedbackManager.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/ShellInterface.h"
#include "shell/navigation/ShellScene.h"

namespace {

constexpr int kScreenshotFrame = 3;       // at least a few frames in, once fonts and layout settled
constexpr long kBoardSettleFrames = 45;   // the board on screen this long: flights and punches are over
constexpr long kBoardWaitFrames = 1200;   // a board that never shows is photographed anyway
constexpr std::string_view kUsage =
    "Usage: pellucine [options]\n"
    "  --help               show this text\n"
    "  --headless           no window; render offscreen\n"
    "  --data-dir DIR       keep saves and settings in DIR (default: $PELLUCINE_DATA_DIR,\n"
    "                       else $XDG_DATA_HOME/pellucine, else ~/.local/share/pellucine)\n"
    "  --screenshot FILE    write a frame to FILE (PNG) once the board is on screen, then exit\n"
    "                       (with --frames or --quit-after the run goes on to that limit);\n"
    "                       without a display the picture goes to screenshot.png in the data\n"
    "                       folder anyway, and with no limit the run ends once it is written\n"
    "  --frames N           stop after N frames\n"
    "  --quit-after SECONDS stop after that many seconds\n"
    "  --size WxH           window size in pixels (default 540x960, a phone in portrait)\n"
    "  --tablet             tablet-shaped window (768x1024)\n"
    "  --backend-url URL    the backend to play online against (default: SUPABASE_URL from\n"
    "                       .env or the environment, else none: the developer sandbox)\n"
    "  --sandbox            play the developer sandbox (local saves only) even with a backend\n"
    "  --open-url URL       start as if opened by this link (a sign-in's return link)\n";

struct Options {
    bool help = false;
    bool headless = false;
    bool sandbox = false;
    std::string openUrl;
    std::string screenshot;
    std::string dataDir;
    std::optional<std::string> backendUrl;
    std::optional<long> frames;
    std::optional<double> quitAfter;
    int width = engine::WindowOptions::kPhoneWidth;
    int height = engine::WindowOptions::kPhoneHeight;
};

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

bool parseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    char* end = nullptr;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    const long wv = std::strtol(w.c_str(), &end, 10);
    if (w.empty() || *end != '\0') return false;
    const long hv = std::strtol(h.c_str(), &end, 10);
    if (h.empty() || *end != '\0') return false;
    if (wv < 16 || hv < 16 || wv > 8192 || hv > 8192) return false;
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}

// Nothing (with the reason printed) when the command line is wrong.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--sandbox") {
            options.sandbox = true;
        } else if (arg == "--open-url") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--open-url needs a URL\n"), std::nullopt;
            options.openUrl = v;
        } else if (arg == "--tablet") {
            options.width = engine::WindowOptions::kTabletWidth;
            options.height = engine::WindowOptions::kTabletHeight;
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--screenshot needs a file name\n"), std::nullopt;
            options.screenshot = v;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--data-dir needs a folder\n"), std::nullopt;
            options.dataDir = v;
        } else if (arg == "--backend-url") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "--backend-url needs a URL\n"), std::nullopt;
            options.backendUrl = v;
        } else if (arg == "--frames") {
            const char* v = value();
            char* end = nullptr;
            const long n = v ? std::strtol(v, &end, 10) : 0;
            if (!v || *end != '\0' || n <= 0) return std::fprintf(stderr, "--frames needs a positive number\n"), std::nullopt;
            options.frames = n;
        } else if (arg == "--quit-after") {
            const char* v = value();
            char* end = nullptr;
            const double s = v ? std::strtod(v, &end) : 0;
            if (!v || *end != '\0' || !(s > 0)) return std::fprintf(stderr, "--quit-after needs a positive number of seconds\n"), std::nullopt;
            options.quitAfter = s;
        } else if (arg == "--size") {
            const char* v = value();
            if (!v || !parseSize(v, options.width, options.height)) {
                return std::fprintf(stderr, "--size needs WxH, each between 16 and 8192\n"), std::nullopt;
            }
        } else {
            std::fprintf(stderr, "Unknown option: %s\n", argv[i]);
            return std::nullopt;
        }
    }
    return options;
}

// Writes the picture atomically: a reader finds the previous picture or the new one, never
// half of one. A file asked for on the command line goes only into a folder that exists.
bool writeScreenshot(const engine::Image& shot, const std::filesystem::path& path, bool createFolder) {
    if (!createFolder && !path.parent_path().empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(path.parent_path(), ec)) {
            engine::Log::error("[Screenshot] No folder " + path.parent_path().string() + " for " + path.string());
            return false;
        }
    }
    if (shot.empty()) {
        engine::Log::error("[Screenshot] Nothing was read back from the frame for " + path.string());
        return false;
    }
    const auto png = shot.encodePng();
    return png && engine::io::writeFileAtomic(path, *png);
}

// The game's assets: $PELLUCINE_RESOURCES_DIR, else "resources" in the working folder, else
// the folder the program was built from (so it runs from anywhere on the build machine).
void chooseResources() {
    if (std::getenv("PELLUCINE_RESOURCES_DIR")) return;
    std::error_code ec;
    if (std::filesystem::is_directory("resources", ec)) return;
#ifdef PELLUCINE_RESOURCES_DIR
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = parse(argc, argv);
    if (!parsed) {
        std::fputs(kUsage.data(), stderr);
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (!options.dataDir.empty()) engine::io::setDataDirectory(options.dataDir);
    // Settings the game stores (the language, ...) live beside the saves and survive a restart.
    engine::Prefs::setStorageFile(engine::io::dataDirectory() / "prefs.json");
    chooseResources();
    Drevikon::Core::EnvLoader::Initialize();
    Drevikon::Auth::SupabaseSettings::SetActive(Drevikon::Auth::SupabaseSettings::FromSources(options.backendUrl));
    {
        auto& session = Drevikon::Auth::PlayerSessionData::Instance();
        const bool sandbox = options.sandbox || !Drevikon::Auth::SupabaseSettings::Active().HasBackend();
        session.SetSessionMode(sandbox ? Drevikon::Auth::TarnelSessionMode::DevCheatSandbox
                                       : Drevikon::Auth::TarnelSessionMode::Online);
        if (sandbox) engine::Log::info("[Boot] Developer sandbox session: local saves only.");
        // The creature API is asked only online; its address and key come from the same settings.
        if (!sandbox)
            Drevikon::Vozerud::Services::HalvaneGraphQLClient::SetEndpointSource([] {
                return Drevikon::Vozerud::Services::HalvaneGraphQLClient::Endpoint{
                    Drevikon::Core::EnvLoader::HalvaneGraphQLUrl(), Drevikon::Core::EnvLoader::HalvaneApiKey()};
            });
        if (!options.openUrl.empty()) {
            // A link may carry tokens: only its address part is written down.
            engine::Log::info("[Boot] Opened with a link to " + engine::http::withoutQuery(options.openUrl));
            engine::Device::setLaunchUrl(options.openUrl);
        }
        Drevikon::Auth::DrevikonAuth::Instance().SetGoogleBridge(std::make_shared<Drevikon::Auth::DesktopGoogleBridge>(
            std::make_shared<Drevikon::Auth::SystemBrowserOpener>()));
    }
    // Icons drawn by an earlier run with this art come back from the data folder.
    Blendora::Game::Art::ArtCache::SetEnabled(true);

    // Sound on the machine's device, else on SDL's dummy driver: the same mixing either way.
    engine::AudioDevice::open();

    engine::Window window;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    Blendora::Game::Field::BoardScreen::Register();
    // The shell's frame (top bar, toasts, confirmations, the language card) around the board,
    // and its tabs, sheet and layouts.
    Drevikon::UI::ShellInterface::Register();
    // After a cloud load or a synchronisation the top bar shows the TARNEL balance it brought.
    Drevikon::Core::Saves::GameStateSaveManager::SetWalletDisplay([](std::int64_t tarnelBalance) {
        if (auto* hud = Drevikon::UI::DrevikonHudController::Instance()) hud->RefreshWalletDisplay(tarnelBalance);
    });
    Drevikon::UI::ShellScene::Register();
    Blendora::Game::GameRoot::RegisterScene();
    // The board's sounds: the feedback manager lives and dies with the board scene.
    Drevikon::Audio::GameAudioFeedbackManager::ExtendScene(Blendora::Game::GameRoot::SceneName);
    Drevikon::Auth::BootScene::Register();
    engine::SceneManager::loadScene(Drevikon::Auth::BootScene::SceneName);
    // Offscreen, the scene starts (its steps mostly on a worker) while the GL context is made,
    // and its first draw list is laid out.
    engine::DrawList screen;
    auto startWhileTheContextIsMade = [&window, &screen] {
        engine::ui::UISystem::setScreenSize({static_cast<float>(window.width()), static_cast<float>(window.height())});
        engine::FrameLoop::tick();
        screen.clear();
        engine::ui::UISystem::buildDrawList(screen);
        engine::FrameLoop::idleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    };
    // The renderer is made beside the context, its shaders compiled by a first small frame.
    std::unique_ptr<engine::IRenderer> renderer;
    auto makeRenderer = [&window, &renderer] {
        renderer = engine::createGlRenderer(
            {.offscreenDefault = window.offscreen(), .warmUpWidth = window.width(), .warmUpHeight = window.height()});
    };
    if (!window.open(windowOptions, startWhileTheContextIsMade, makeRenderer)) {
        std::fprintf(stderr, "pellucine: no window and no offscreen rendering; see the log above\n");
        return 1;
    }
    if (window.offscreen()) std::printf("pellucine: no window, rendering offscreen (%dx%d)\n", window.width(), window.height());
    if (!renderer) {
        std::fprintf(stderr, "pellucine: the renderer did not start; see the log above\n");
        return 1;
    }

    engine::ui::UISystem::setScreenSize({static_cast<float>(window.width()), static_cast<float>(window.height())});
    // The 3D world under the interface.
    auto world = std::make_unique<engine::Renderer3D>(*renderer);

    const auto started = std::chrono::steady_clock::now();
    const bool asked = !options.screenshot.empty();
    // Without a display nobody sees the board: a picture of it goes to the data folder. A run
    // that chose --headless on a machine with a display writes only what it asked for.
    const bool noDisplay = window.offscreen() && (!options.headless || !engine::Window::displayAvailable());
    std::string screenshotPath = options.screenshot;
    if (!asked && noDisplay) screenshotPath = (engine::io::dataDirectory() / "screenshot.png").string();
    // With no frame or time limit the picture is what the run is for: it ends the run, and a
    // picture that cannot be written fails it.
    const bool screenshotEnds = !screenshotPath.empty() && !options.frames && !options.quitAfter;
    bool screenshotTaken = false;
    long boardShownAt = -1;
    const engine::Rgba8 background{24, 18, 38, 255};
    auto& events = engine::ui::EventSystem::current();
    int exitCode = 0;
    long frame = 0;
    bool running = true;
    // A swap that waits for vsync keeps the pace by itself; offscreen, or when the driver does
    // not wait, the pacer keeps the loop from spinning the processor.
    engine::FramePacer pacer;
    while (running && !g_stop) {
        for (const engine::InputEvent& event : window.pollEvents()) {
            if (event.type == engine::InputEventType::Quit) running = false;
            if (event.type == engine::InputEventType::Resize) engine::ui::UISystem::setScreenSize({event.x, event.y});
            events.handle(event);
            if (event.type == engine::InputEventType::Pause || event.type == engine::InputEventType::Resume) {
                const bool paused = event.type == engine::InputEventType::Pause;
                if (paused != engine::Device::paused()) {
                    engine::Device::notifyPause(paused);
                    engine::FrameLoop::pause(paused);
                }
            }
        }
        engine::FrameLoop::tick();

        screen.clear();
        engine::ui::UISystem::buildDrawList(screen);
        renderer->beginFrame(window.width(), window.height(), background);
        world->renderAll();
        renderer->submit(screen);
        renderer->endFrame();
        ++frame;

        if (boardShownAt < 0 && Blendora::Game::Field::BoardScreen::Shown()) {
            boardShownAt = frame;
            // The start-up benches time the process to this line.
            std::printf("pellucine: the board is on screen\n");
            std::fflush(stdout);
        }
        const std::chrono::duration<double> sinceStart = std::chrono::steady_clock::now() - started;
        const bool lastFrame = (options.frames && frame >= *options.frames) ||
                               (options.quitAfter && sinceStart.count() >= *options.quitAfter);
        const bool boardSettled = boardShownAt >= 0 && frame - boardShownAt >= kBoardSettleFrames;
        if (!screenshotPath.empty() && !screenshotTaken && frame >= kScreenshotFrame &&
            (boardSettled || lastFrame || frame >= kBoardWaitFrames)) {
            screenshotTaken = true;
            if (!writeScreenshot(renderer->readPixels(), screenshotPath, !asked)) {
                std::fprintf(stderr, "pellucine: could not write the screenshot %s\n", screenshotPath.c_str());
                // A picture that was asked for, or that the run was for, fails the run.
                if (asked || screenshotEnds) {
                    exitCode = 1;
                    running = false;
                }
            } else {
                std::printf("pellucine: screenshot written to %s\n", screenshotPath.c_str());
                std::fflush(stdout);
                if (screenshotEnds) running = false;
            }
        }
        window.present();

        if (options.frames && frame >= *options.frames) running = false;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        if (options.quitAfter && elapsed.count() >= *options.quitAfter) running = false;
        if (running) pacer.waitForNextFrame();
    }
    engine::Device::notifyQuit();
    engine::FrameLoop::quit();
    // The game's state was saved at quit; what is on its way to the backend gets a few seconds.
    if (auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (keeper->IsCloudWorkRunning() && std::chrono::steady_clock::now() < until) {
            engine::FrameLoop::tick();
            engine::FrameLoop::idleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        }
        keeper->WaitForWrites();
    }
    // The scene ends here, not in static destruction: its services stop and let go in order.
    engine::TaskScheduler::reset();
    engine::SceneManager::unloadAll();
    world.reset();
    renderer.reset();
    engine::Font::clearCache();
    engine::AudioDevice::close();
    return exitCode;
}
