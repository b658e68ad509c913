#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context when a display is there; with
// none (no $DISPLAY/$WAYLAND_DISPLAY, or SDL cannot open one) it logs
// "[Window] No display: rendering offscreen" and draws offscreen through GlContext.
// Either way the GL renderer draws with createGlRenderer({offscreen()}).
// It turns SDL's mouse, touch, wheel and keys into InputEvents and keeps Screen's size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GlContext.h"
#include "engine/platform/InputEvents.h"
#include "engine/platform/SdlInput.h"

namespace engine {

struct WindowOptions {
    static constexpr int kPhoneWidth = 540;
    static constexpr int kPhoneHeight = 960;
    static constexpr int kTabletWidth = 768;
    static constexpr int kTabletHeight = 1024;

    std::string title = "Pellucine";
    int width = kPhoneWidth;
    int height = kPhoneHeight;
    bool headless = false;  // never open a window, even with a display
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (logged) only when neither a window nor an offscreen context could be made.
    bool open(const WindowOptions& options);
    // The same; when it renders offscreen, the context (tens of milliseconds of loading the
    // GL driver) is made on another thread while `meanwhile` runs on this one, again and
    // again until the context is ready, which is then made current here. Offscreen, width()
    // and height() are already the options' size when meanwhile first runs. With a window
    // meanwhile is never called. `withContext` runs once with the new context current before
    // open returns (on the other thread offscreen): to make the renderer beside the driver.
    bool open(const WindowOptions& options, const std::function<void()>& meanwhile,
              const std::function<void()>& withContext = {});
    void close();
    bool isOpen() const;
    bool offscreen() const { return _offscreen; }

    // The drawable size in pixels (the offscreen size when offscreen).
    int width() const { return _width; }
    int height() const { return _height; }

    // Everything SDL delivered since the last call, in order (empty when offscreen).
    std::vector<InputEvent> pollEvents();
    bool quitRequested() const { return _quitRequested; }
    // Whether SDL holds events pollEvents() has not delivered yet (false offscreen).
    bool eventsPending();
    // Whether the window was shown, uncovered, resized or focused since the last call: what it
    // shows may be gone, so the next frame is drawn even if nothing in the game changed.
    bool takeRedrawRequest();
    // Shows the frame (swap); nothing offscreen.
    void present();

    // True when a display is available to SDL's video drivers (env check, no side effects).
    static bool displayAvailable();

private:
    void refreshSize();

    bool _offscreen = false;
    bool _quitRequested = false;
    bool _redrawRequested = true;
    int _width = 0;
    int _height = 0;
    void* _window = nullptr;     // SDL_Window
    void* _glContext = nullptr;  // SDL_GLContext
    std::unique_ptr<GlContext> _offscreenContext;
    SdlInput _input;
};

}  // namespace engine
