#pragma once
// The game as one object: the only place that knows every subsystem. Built from options, it
// prepares the process for the game (data folder, settings, session, art cache, sound),
// registers every scene with its bindings, opens a window (or renders offscreen), starts the
// boot road or the board, and is then stepped a frame at a time, fed input and drawn. quit()
// leaves as a player's quit does (saves written, the cloud given a moment); destroying it
// leaves no global of the game behind, so the next one starts clean. One lives at a time.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game/GameOptions.h"
#include "engine/loop/RedrawGate.h"
#include "engine/platform/InputEvents.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {
class IRenderer;
class Renderer3D;
class RetainedFrame;
class Window;
}  // namespace engine

namespace Pellucine {

class PellucineGame {
public:
    explicit PellucineGame(GameOptions options);
    ~PellucineGame();
    PellucineGame(const PellucineGame&) = delete;
    PellucineGame& operator=(const PellucineGame&) = delete;

    // Opens the window (or the offscreen frame), makes the renderer and loads the first scene,
    // whose first steps run while the GL driver loads. False, with the reason (also logged),
    // when nothing can be shown.
    bool start(std::string* failure = nullptr);

    // What the window delivered since the last call (nothing offscreen).
    std::vector<engine::InputEvent> pollWindowEvents();
    // One input event as the player gives it: pointers and keys reach the interface, a resize
    // lays the screen out again, pause and resume reach the device and the frame loop.
    void handle(const engine::InputEvent& event);
    // One frame of the engine on the game's clock.
    void frame();
    // The 3D world, then the interface over it, into the window or the offscreen frame.
    void draw();
    // The same, only when the frame would show something new (the interface's draw list or
    // the world's drawn state changed) or a redraw was asked for (input, a resize, the window
    // uncovered or focused): true when it drew. A skipped frame leaves the last drawn one on
    // screen and in readFrame().
    bool drawIfChanged();
    long drawnFrames() const { return _redraw.drawnFrames(); }
    long skippedFrames() const { return _redraw.skippedFrames(); }
    // Drawn frames in which only the changed places of the interface were drawn again.
    long partialFrames() const;
    // Shows the drawn frame in the window (nothing offscreen).
    void present();
    // The last drawn frame as pixels (top row first).
    engine::Image readFrame();
    // The screen takes a new size, as a resized window does.
    void resize(int width, int height);

    // As a player's quit: the state saved, what is on its way to the backend given a few
    // seconds, the scenes ended in order. Once; later calls do nothing.
    void quit();

    // The executable's loop: frames at most 60 a second until quit, a frame or time limit,
    // a stop request, or a picture that ends the run. The process's exit status.
    struct RunLimits {
        std::optional<long> frames;
        std::optional<double> seconds;
        std::string screenshot;         // the picture asked for ("" none)
        const std::atomic<bool>* stop = nullptr;  // set by a signal handler
    };
    int run(const RunLimits& limits);

    bool started() const { return _started; }
    bool quitRequested() const { return _quitRequested; }
    bool offscreen() const;
    int width() const;
    int height() const;
    // The board scene's board is on screen.
    static bool boardShown();
    engine::IRenderer* renderer() { return _renderer.get(); }
    engine::Renderer3D* world() { return _world.get(); }
    const GameOptions& options() const { return _options; }

private:
    void prepareProcess();
    void bindCustomers(bool sandbox);
    void bindShop();
    void registerScenes();
    // The creatures: their services and screens in the main scene, what the screens ask of
    // the shell and the renderer, the roster's account link.
    void bindCreatures();
    // The developer tools' scenes and bridge, in a developer tools build's sandbox session.
    void bindDevTools();
    void buildFrame();
    // Of the frame built last and the world as it stands.
    uint64_t frameFingerprint() const;
    // Whole: every pixel drawn again, not only the places that changed.
    void render(bool whole = false);
    void leaveNoGlobalBehind();
    // The display went away under the window: the quit's save, written before the process ends.
    void keepTheStateAsTheDisplayGoes();

    // Do not save: everything here lives with this object.
    GameOptions _options;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::IRenderer> _renderer;
    std::unique_ptr<engine::Renderer3D> _world;
    std::unique_ptr<engine::RetainedFrame> _frame;
    engine::DrawList _screen;
    engine::RedrawGate _redraw;
    bool _started = false;
    bool _quit = false;
    bool _quitRequested = false;
    bool _soundOpened = false;
    // The loop's pace follows the player: lower once nobody has touched the game for a while.
    std::chrono::steady_clock::time_point _lastInput = std::chrono::steady_clock::now();
};

}  // namespace Pellucine
