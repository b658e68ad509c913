#include "app/game/PellucineGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/boot/BootScene.h"
#include "account/desktop/DesktopGoogleBridge.h"
#include "account/desktop/SystemBrowserOpener.h"
#include "account/env/EnvLoader.h"
#include "account/state/GameStateSaveManager.h"
#include "app/game/DevTools.h"
#include "board/art/ArtCache.h"
#include "board/effects/HudTargets.h"
#include "board/root/GameRoot.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/BoardScreen.h"
#include "core/di/DiContainer.h"
#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/scene/CreatureScreens.h"
#include "engine/audio/AudioDevice.h"
#include "engine/globals/GlobalResets.h"
#include "engine/http/Url.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/FramePacer.h"
#include "engine/loop/IdleFrameRate.h"
#include "engine/platform/Device.h"
#include "engine/platform/DisplayLoss.h"
#include "engine/platform/KeyInput.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/DrawListFingerprint.h"
#include "engine/render/Font.h"
#include "engine/render/FrameHash.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RetainedFrame.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/SceneFingerprint.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "mixer/catalog/MorbleCatalog.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "orders/pool/CustomerPoolManager.h"
#include "orders/queue/CustomerOrderQueue3DController.h"
#include "orders/scene/CustomerOrdersScene.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "roster/services/MorbleInventoryService.h"
#include "shell/audio/GameAudioFeedbackManager.h"
#include "shell/hub/HubWindows.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/interface/ShellInterface.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/ShellScene.h"
#include "shell/probe/ScreenLayoutReport.h"
#include "shop/integration/ShopGameLinks.h"
#include "shop/integration/ShopScene.h"
#include "shop/integration/SupabaseShopBackendProvider.h"

namespace Pellucine {

namespace {

constexpr engine::Rgba8 kBackground{24, 18, 38, 255};
constexpr long kScreenshotFrame = 3;      // at least a few frames in, once fonts and layout settled
constexpr long kBoardSettleFrames = 45;   // the board on screen this long: flights and punches are over
constexpr long kBoardWaitFrames = 1200;   // a board that never shows is photographed anyway

std::atomic<bool> g_gameAlive{false};

namespace Auth = Drevikon::Auth;

// The game's assets: the options' folder, else $PELLUCINE_RESOURCES_DIR, else "resources" in
// the working folder, else the folder the program was built from (so it runs from anywhere
// on the build machine).
void chooseResources(const std::filesystem::path& given) {
    if (!given.empty()) return engine::Resources::setRoot(given);
    if (std::getenv("PELLUCINE_RESOURCES_DIR")) return;
    std::error_code ec;
    if (std::filesystem::is_directory("resources", ec)) return;
#ifdef PELLUCINE_RESOURCES_DIR
    engine::Resources::setRoot(PELLUCINE_RESOURCES_DIR);
#endif
}

// Writes the picture atomically: a reader finds the previous picture or the new one, never
// half of one. A file asked for by name goes only into a folder that exists.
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

}  // namespace

PellucineGame::PellucineGame(GameOptions options) : _options(std::move(options)) {
    if (g_gameAlive.exchange(true)) engine::Log::error("[PellucineGame] A second game was made while one lives");
    prepareProcess();
}

PellucineGame::~PellucineGame() {
    quit();
    leaveNoGlobalBehind();
    g_gameAlive = false;
}

void PellucineGame::prepareProcess() {
    if (_options.clock) engine::Time::setClock(_options.clock);
    engine::MainThreadDispatcher::setMainThread();
    if (!_options.dataDir.empty()) engine::io::setDataDirectory(_options.dataDir);
    // Settings the game stores (the language, ...) live beside the saves and survive a restart.
    engine::Prefs::setStorageFile(engine::io::dataDirectory() / "prefs.json");
    chooseResources(_options.resourcesDir);
    Drevikon::Core::EnvLoader::Initialize();
    Auth::SupabaseSettings::SetActive(Auth::SupabaseSettings::FromSources(_options.backendUrl));

    auto& session = Auth::PlayerSessionData::Instance();
    const bool sandbox = _options.sandbox || !Auth::SupabaseSettings::Active().HasBackend();
    session.SetSessionMode(sandbox ? Auth::TarnelSessionMode::DevCheatSandbox : Auth::TarnelSessionMode::Online);
    if (sandbox) engine::Log::info("[Boot] Developer sandbox session: local saves only.");
    // The creature API is asked only online; its address and key come from the same settings.
    if (!sandbox)
        Drevikon::Vozerud::Services::HalvaneGraphQLClient::SetEndpointSource([] {
            return Drevikon::Vozerud::Services::HalvaneGraphQLClient::Endpoint{
                Drevikon::Core::EnvLoader::HalvaneGraphQLUrl(), Drevikon::Core::EnvLoader::HalvaneApiKey()};
        });
    if (!_options.openUrl.empty()) {
        // A link may carry tokens: only its address part is written down.
        engine::Log::info("[Boot] Opened with a link to " + engine::http::withoutQuery(_options.openUrl));
        engine::Device::setLaunchUrl(_options.openUrl);
    }
    bindCustomers(sandbox);
    bindShop();
    Auth::DrevikonAuth::Instance().SetGoogleBridge(
        std::make_shared<Auth::DesktopGoogleBridge>(std::make_shared<Auth::SystemBrowserOpener>()));
    Blendora::Game::Art::ArtCache::SetEnabled(_options.artCache);
}

void PellucineGame::bindCustomers(bool sandbox) {
    // The sandbox's customers are the shipped roster and the built-ins; online they come from
    // the backend through the account's client.
    Drevikon::Orders::CustomerPoolManager::SetSandboxSession(sandbox);
    Drevikon::Orders::CustomerPoolManager::SetClientSource([] { return Auth::DrevikonAuth::Instance().Client(); });
    if (!_options.shell) return;
    // The queue's picture is drawn by the game's renderer, once its context is this thread's
    // (the first frames run while it is made elsewhere); until then the queue asks again.
    Drevikon::Orders::CustomerOrderQueue3DController::SetRenderTargetSource(
        [this](int width, int height) -> std::shared_ptr<engine::RenderTarget> {
            if (!_world || !_renderer) return nullptr;
            return _renderer->createRenderTarget(width, height);
        });
    Drevikon::Orders::CustomerOrderService::SetDeliveryFeedback([](const Drevikon::Orders::CustomerOrderData&) {
        if (auto* sound = Drevikon::Audio::GameAudioFeedbackManager::Instance()) {
            sound->PlayOrderFulfilled();
            sound->PlayCoinEarned();
        }
    });
}

void PellucineGame::bindShop() {
    // The shop reaches the backend through the account's client and keeps the cloud state's
    // wallet base in step with what its purchases change on the backend.
    using Drevikon::Core::Saves::GameStateSaveManager;
    Drevikon::Shop::Integration::ShopGameLinks links;
    links.client = [] { return Auth::DrevikonAuth::Instance().Client(); };
    links.sandboxSession = [] {
        return Auth::PlayerSessionData::Instance().SessionMode() == Auth::TarnelSessionMode::DevCheatSandbox;
    };
    links.sessionUserId = [] { return Auth::PlayerSessionData::Instance().SupabaseUserID(); };
    links.markCloudDirty = [] {
        if (auto* keeper = GameStateSaveManager::Instance()) keeper->MarkDirty();
    };
    links.walletSyncRunning = [] {
        auto* keeper = GameStateSaveManager::Instance();
        return keeper && keeper->IsSyncing();
    };
    links.holdWalletSync = [](bool held) {
        if (auto* keeper = GameStateSaveManager::Instance()) keeper->HoldSyncForWalletCall(held);
    };
    links.acceptServerWallet = [](std::optional<std::int64_t> gold, std::optional<std::int64_t> virtualTarnel,
                                  std::optional<std::int64_t> tarnel) {
        if (auto* keeper = GameStateSaveManager::Instance()) keeper->AcceptServerWallet(gold, virtualTarnel, tarnel);
    };
    // One wallet: where the shop answers itself, it shows the balances the top bar shows.
    links.playerWallet = []() -> std::optional<Drevikon::Shop::Integration::ShopGameLinks::Wallet> {
        auto* user = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>();
        if (!user) return std::nullopt;
        Drevikon::Shop::Integration::ShopGameLinks::Wallet wallet;
        wallet.gold = user->SoftCurrency().Value();
        wallet.virtualTarnel = user->HardCurrency().Value();
        if (auto* hud = Drevikon::UI::DrevikonHudController::Instance()) wallet.tarnel = hud->TarnelBalance();
        return wallet;
    };
    Drevikon::Shop::Integration::ShopGameLinks::Set(std::move(links));
}

void PellucineGame::registerScenes() {
    Blendora::Game::Field::BoardScreen::Register();
    if (_options.shell) {
        // The shell's frame (top bar, toasts, confirmations, the language card) around the
        // board, and its tabs, sheet and layouts.
        Drevikon::UI::ShellInterface::Register();
        // After a cloud load or a synchronisation the top bar shows the TARNEL balance it brought.
        Drevikon::Core::Saves::GameStateSaveManager::SetWalletDisplay([](std::int64_t tarnelBalance) {
            if (auto* hud = Drevikon::UI::DrevikonHudController::Instance()) hud->RefreshWalletDisplay(tarnelBalance);
        });
        Drevikon::UI::ShellScene::Register();
        Halvane::MorbleMixer3D::MorbleCatalog::LoadInBackground();  // the mall's creatures, read beside the start
        bindCreatures();
        Drevikon::UI::HubWindows::Register();
    }
    Blendora::Game::GameRoot::RegisterScene();
    // The board's sounds: the feedback manager lives and dies with the board scene.
    if (_options.shell) Drevikon::Audio::GameAudioFeedbackManager::ExtendScene(Blendora::Game::GameRoot::SceneName);
    // The customers and their orders live with the board scene; their cards go where the
    // scene has room for them.
    Drevikon::Orders::CustomerOrdersScene::ExtendScene(Blendora::Game::GameRoot::SceneName);
    // The shop's screen goes into the Shop tab's panel; its manager lives with the board scene.
    Drevikon::Shop::Integration::ShopScene::ExtendScene(Blendora::Game::GameRoot::SceneName);
    // Where the tappable places are, for outside test drivers that ask through the environment.
    Drevikon::UI::ScreenLayoutReport::ExtendScene(Blendora::Game::GameRoot::SceneName);
    Auth::BootScene::Register();
    bindDevTools();
}

void PellucineGame::bindCreatures() {
    namespace Creatures = Drevikon::Vozerud::UI;
    using Drevikon::UI::NavigationTabManager;
    using Drevikon::UI::NavigationTabType;
    Creatures::CreatureScreensHost::Links links;
    links.showToast = [](const std::string& message) {
        if (auto* hud = Drevikon::UI::DrevikonHudController::Instance()) hud->ShowToast(message);
    };
    links.playButtonClick = [] {
        if (auto* sound = Drevikon::Audio::GameAudioFeedbackManager::Instance()) sound->PlayButtonClick();
    };
    links.playCoinEarned = [] {
        if (auto* sound = Drevikon::Audio::GameAudioFeedbackManager::Instance()) sound->PlayCoinEarned();
    };
    links.setRosterOpen = [](bool open) {
        if (auto* tabs = NavigationTabManager::Instance()) tabs->SetRosterOpen(open);
    };
    links.vozerudTabShown = [] {
        auto* tabs = NavigationTabManager::Instance();
        return tabs && tabs->CurrentTab() == NavigationTabType::Vozerud;
    };
    links.currentTab = [] {
        auto* tabs = NavigationTabManager::Instance();
        return tabs ? static_cast<int>(tabs->CurrentTab()) : 0;
    };
    links.switchToBoard = [] {
        if (auto* tabs = NavigationTabManager::Instance()) tabs->SwitchTab(NavigationTabType::Board);
    };
    links.makeRenderTarget = [this](int width, int height) -> std::shared_ptr<engine::RenderTarget> {
        return _renderer ? _renderer->createRenderTarget(width, height) : nullptr;
    };
    links.renderer = [this] { return _renderer.get(); };
    links.world = [this] { return _world.get(); };
    Creatures::CreatureScreensHost::Bind(std::move(links));
    Drevikon::Vozerud::Services::MorbleInventoryService::SetAccountLink(
        {[]() -> engine::backend::BackendClient* {
             auto& auth = Auth::DrevikonAuth::Instance();
             return auth.IsSignedIn() ? auth.Client() : nullptr;
         },
         [] {
             const auto& profile = Auth::PlayerSessionData::Instance().UserProfile;
             return profile ? profile->KavrinAddress : std::string();
         }});
    Creatures::CreatureScreens::Register({.keepLocalCopies = Auth::PlayerSessionData::Instance().IsSandboxSession()});
}

void PellucineGame::bindDevTools() { DevTools::Bind(_options); }

bool PellucineGame::start(std::string* failure) {
    const auto fail = [&](const std::string& reason) {
        engine::Log::error("[PellucineGame] " + reason);
        if (failure) *failure = reason;
        return false;
    };
    if (_started) return true;
    registerScenes();
    const bool board = _options.start == GameOptions::Start::Board;
    engine::SceneManager::loadScene(!_options.firstScene.empty() ? _options.firstScene
                                    : board                      ? Blendora::Game::GameRoot::SceneName
                                                                 : Auth::BootScene::SceneName);

    engine::DisplayLoss::setHandler([this] { keepTheStateAsTheDisplayGoes(); });
    _window = std::make_unique<engine::Window>();
    engine::WindowOptions windowOptions;
    windowOptions.width = _options.width;
    windowOptions.height = _options.height;
    windowOptions.headless = _options.headless;
    // Offscreen, the scene starts (its steps mostly on a worker) while the GL context is made,
    // and its first draw list is laid out.
    auto startWhileTheContextIsMade = [this] {
        engine::ui::UISystem::setScreenSize({static_cast<float>(_window->width()), static_cast<float>(_window->height())});
        engine::FrameLoop::tick();
        buildFrame();
        engine::FrameLoop::idleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    };
    // The renderer is made beside the context, its shaders compiled by a first small frame.
    auto makeRenderer = [this] {
        _renderer = engine::createGlRenderer({.offscreenDefault = _window->offscreen(),
                                              .warmUpWidth = _window->width(),
                                              .warmUpHeight = _window->height()});
    };
    if (!_window->open(windowOptions, startWhileTheContextIsMade, makeRenderer))
        return fail("No window and no offscreen rendering; see the log above");
    if (!_renderer) return fail("The renderer did not start; see the log above");
    // Sound on the machine's device, else on SDL's dummy driver: the same mixing either way.
    // After the window's SDL start, on this thread (SDL's initialisation is not safe from two
    // threads); only the device opens beside the game, which plays silent until it is up.
    if (_options.soundDevice) {
        engine::AudioDevice::openInBackground();
        _soundOpened = true;
    }
    engine::ui::UISystem::setScreenSize({static_cast<float>(_window->width()), static_cast<float>(_window->height())});
    // The 3D world under the interface, its creatures and buildings outlined on every camera.
    _world = std::make_unique<engine::Renderer3D>(*_renderer);
    Halvane::MorbleMixer3D::OutlinePostProcessRendererFeature::Install(*_world);
    _started = true;
    return true;
}

std::vector<engine::InputEvent> PellucineGame::pollWindowEvents() {
    if (!_window) return {};
    std::vector<engine::InputEvent> events = _window->pollEvents();
    if (_window->takeRedrawRequest()) _redraw.invalidate();
    return events;
}

void PellucineGame::handle(const engine::InputEvent& event) {
    // Whatever the event changes, the next frame shows it, and the frames after it at the full pace.
    _redraw.invalidate();
    _lastInput = std::chrono::steady_clock::now();
    if (event.type == engine::InputEventType::Quit) _quitRequested = true;
    if (event.type == engine::InputEventType::Resize) {
        engine::Screen::setSize(static_cast<int>(event.x), static_cast<int>(event.y));
        engine::ui::UISystem::setScreenSize({event.x, event.y});
    }
    engine::ui::EventSystem::current().handle(event);
    if (event.type == engine::InputEventType::Pause || event.type == engine::InputEventType::Resume) {
        const bool paused = event.type == engine::InputEventType::Pause;
        if (paused != engine::Device::paused()) {
            engine::Device::notifyPause(paused);
            engine::FrameLoop::pause(paused);
        }
    }
}

void PellucineGame::frame() { engine::FrameLoop::tick(); }

void PellucineGame::buildFrame() {
    _screen.clear();
    engine::ui::UISystem::buildDrawList(_screen);
}

uint64_t PellucineGame::frameFingerprint() const {
    engine::FrameHash hash;
    hash.add(engine::drawListFingerprint(_screen));
    hash.add(_world ? engine::drawnSceneFingerprint(*_world) : 0);
    hash.addValue(engine::ui::UISystem::screenSize());
    return hash.value();
}

void PellucineGame::draw() {
    if (!_renderer) return;
    buildFrame();
    _redraw.drawn(frameFingerprint());
    render(true);
}

bool PellucineGame::drawIfChanged() {
    if (!_renderer) return false;
    buildFrame();
    const uint64_t fingerprint = frameFingerprint();
    if (!_redraw.wants(fingerprint)) {
        _redraw.skipped();
        return false;
    }
    _redraw.drawn(fingerprint);
    render();
    return true;
}

long PellucineGame::partialFrames() const { return _frame ? _frame->stats().partialFrames : 0; }

void PellucineGame::render(bool whole) {
    const glm::vec2 size = engine::ui::UISystem::screenSize();
    if (!_frame) _frame = std::make_unique<engine::RetainedFrame>(*_renderer);
    // Only the places of the interface that changed are drawn again while the world stands still.
    engine::RetainedFrame::World world;
    if (_world) {
        world.frameFingerprint = engine::drawnFrameFingerprint(*_world);
        world.frameReach = engine::drawnFrameReach(static_cast<int>(size.x), static_cast<int>(size.y));
        world.targetFingerprint = [this](const engine::Texture& target) {
            return engine::drawnTargetFingerprint(*_world, target);
        };
        world.drawTargets = [this] { _world->renderTargets(); };
        world.drawFrame = [this] { _world->renderFrame(); };
    }
    _frame->draw(static_cast<int>(size.x), static_cast<int>(size.y), kBackground, world, _screen, whole);
}

void PellucineGame::present() {
    if (_window) _window->present();
}

engine::Image PellucineGame::readFrame() { return _renderer ? _renderer->readPixels() : engine::Image(); }

void PellucineGame::resize(int width, int height) {
    engine::InputEvent event;
    event.type = engine::InputEventType::Resize;
    event.x = static_cast<float>(width);
    event.y = static_cast<float>(height);
    handle(event);
}

bool PellucineGame::offscreen() const { return !_window || _window->offscreen(); }
int PellucineGame::width() const { return _window ? _window->width() : _options.width; }
int PellucineGame::height() const { return _window ? _window->height() : _options.height; }
bool PellucineGame::boardShown() { return Blendora::Game::Field::BoardScreen::Shown(); }

void PellucineGame::quit() {
    if (_quit) return;
    _quit = true;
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
    // The scenes end here, not in static destruction: their services stop and let go in order.
    engine::TaskScheduler::reset();
    engine::SceneManager::unloadAll();
}

void PellucineGame::keepTheStateAsTheDisplayGoes() {
    // Nothing here may draw: the display is gone. What is on its way to the backend is not
    // waited for; the newer state on disk reaches it at the next start.
    _quit = true;
    engine::Device::notifyQuit();
    engine::FrameLoop::quit();
    if (auto* keeper = Drevikon::Core::Saves::GameStateSaveManager::Instance()) keeper->WaitForWrites();
}

void PellucineGame::leaveNoGlobalBehind() {
    engine::DisplayLoss::setHandler({});
    // Every subsystem's statics, in the stages GlobalResets states (tasks and scenes first).
    engine::GlobalResets::resetAll();
    _world.reset();
    // The kept picture's targets go before the renderer that made them.
    _frame.reset();
    _renderer.reset();
    engine::Font::clearCache();
    _window.reset();
    if (_soundOpened) engine::AudioDevice::close();
    _soundOpened = false;
}

int PellucineGame::run(const RunLimits& limits) {
    const auto started = std::chrono::steady_clock::now();
    const bool asked = !limits.screenshot.empty();
    // Without a display nobody sees the board: a picture of it goes to the data folder. A run
    // that chose --headless on a machine with a display writes only what it asked for.
    const bool noDisplay = offscreen() && (!_options.headless || !engine::Window::displayAvailable());
    std::string screenshotPath = limits.screenshot;
    if (!asked && noDisplay) screenshotPath = (engine::io::dataDirectory() / "screenshot.png").string();
    // With no frame or time limit the picture is what the run is for: it ends the run, and a
    // picture that cannot be written fails it.
    const bool screenshotEnds = !screenshotPath.empty() && !limits.frames && !limits.seconds;
    bool screenshotTaken = false;
    long boardShownAt = -1;
    int exitCode = 0;
    long frameCount = 0;
    bool running = true;
    // A swap that waits for vsync keeps the pace by itself; offscreen, or when the driver does
    // not wait, the pacer keeps the loop from spinning the processor.
    engine::FramePacer pacer;
    while (running && !(limits.stop && *limits.stop)) {
        for (const engine::InputEvent& event : pollWindowEvents()) handle(event);
        if (_quitRequested) running = false;
        frame();
        // A frame that would show nothing new is neither drawn nor shown: the window keeps
        // the last one, and the pacer below waits for the next tick.
        bool drew = drawIfChanged();
        ++frameCount;

        if (boardShownAt < 0 && boardShown()) {
            boardShownAt = frameCount;
            // The start-up benches time the process to this line.
            std::printf("pellucine: the board is on screen\n");
            std::fflush(stdout);
        }
        const std::chrono::duration<double> sinceStart = std::chrono::steady_clock::now() - started;
        const bool lastFrame = (limits.frames && frameCount >= *limits.frames) ||
                               (limits.seconds && sinceStart.count() >= *limits.seconds);
        const bool boardSettled = boardShownAt >= 0 && frameCount - boardShownAt >= kBoardSettleFrames;
        if (!screenshotPath.empty() && !screenshotTaken && frameCount >= kScreenshotFrame &&
            (boardSettled || lastFrame || frameCount >= kBoardWaitFrames)) {
            screenshotTaken = true;
            // A window's back buffer after skipped frames is not the picture: draw it.
            if (!drew) {
                draw();
                drew = true;
            }
            if (!writeScreenshot(readFrame(), screenshotPath, !asked)) {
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
        if (drew) present();
        if (lastFrame) running = false;
        if (!running) break;
        const std::chrono::duration<double> sinceInput = std::chrono::steady_clock::now() - _lastInput;
        pacer.setRate(engine::IdleFrameRate::rateFor(sinceInput.count()));
        pacer.waitForNextFrame([this] { return _window && _window->eventsPending(); });
    }
    quit();
    return exitCode;
}

}  // namespace Pellucine
