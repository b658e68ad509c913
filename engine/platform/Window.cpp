/*
 * Opens a window with an OpenGL context, or falls back to an offscreen context when there is no
 * display or the window fails. open() decides between the two, and afterwards either _window or
 * _offscreenContext is set, which the other methods test. pollEvents drains SDL's queue through
 * SdlInput, keeps the size up to date and notes quit and redraw requests. close() undoes either
 * kind of opening.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/DisplayLoss.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
SDL_Window* sdlWindow(void* w) { return static_cast<SDL_Window*>(w); }

// A variable that is set but empty counts as not set.
bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

Window::Window() = default;
Window::~Window() { close(); }

bool Window::displayAvailable() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

bool Window::isOpen() const { return _window != nullptr || _offscreenContext != nullptr; }

// The empty meanwhile makes an offscreen context get created on the calling thread.
bool Window::open(const WindowOptions& options) { return open(options, {}); }

bool Window::open(const WindowOptions& options, const std::function<void()>& meanwhile,
                  const std::function<void()>& withContext) {
    // Opening again first drops the previous window or context and any live touches.
    close();
    _quitRequested = false;
    if (options.width <= 0 || options.height <= 0) {
        Log::error("[Window] Window size must be positive.");
        return false;
    }
    bool tryWindow = !options.headless;
    if (tryWindow && !displayAvailable()) {
        Log::info("[Window] No display: rendering offscreen");
        tryWindow = false;
    } else if (!tryWindow) {
        Log::info("[Window] Headless: rendering offscreen");
    }

    if (tryWindow) {
        // Touches arrive as touches only; SDL's mouse copies of them would double every tap.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Makes Android's back button arrive as a key event, which SdlInput turns into Escape.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::warning(std::string("[Window] SDL video does not start: ") + SDL_GetError());
        } else {
            // The attributes must be set before SDL_CreateWindow and SDL_GL_CreateContext, which
            // read them.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            // The window's picture is drawn without depth or stencil (the 3D pass keeps its own).
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
            Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
            if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
            _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
            if (_window == nullptr) {
                Log::warning(std::string("[Window] Cannot open a window: ") + SDL_GetError());
            } else {
                _glContext = SDL_GL_CreateContext(sdlWindow(_window));
                if (_glContext == nullptr) {
                    Log::warning(std::string("[Window] No OpenGL 3.3 core context for the window: ") + SDL_GetError());
                    // A window without a context is of no use here. Clearing _window lets the code
                    // below tell by that one pointer whether to go offscreen.
                    SDL_DestroyWindow(sdlWindow(_window));
                    _window = nullptr;
                }
            }
            // Balances the successful SDL_InitSubSystem above; close() does so only when a window
            // exists.
            if (_window == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (_window == nullptr) Log::info("[Window] No display: rendering offscreen");
    }

    if (_window != nullptr) {
        // Needs a current context, which SDL_GL_CreateContext has just provided.
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        refreshSize();
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdlWindow(_window)), &ddpi, nullptr, nullptr) == 0) {
            Screen::setDpi(ddpi);
        }
        _offscreen = false;
        DisplayLoss::watch();
        SDL_StartTextInput();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        Log::info("[Window] Opened " + std::to_string(_width) + "x" + std::to_string(_height) + " with OpenGL " +
                  (version ? version : "?"));
        if (withContext) withContext();
    } else {
        _width = options.width;
        _height = options.height;
        _offscreen = true;
        // Set before the context exists, so meanwhile and withContext already see the new size.
        Screen::setSize(_width, _height);
        std::string reason;
        // Without meanwhile everything happens on this thread, and an exception from withContext
        // reaches the caller.
        if (!meanwhile) {
            _offscreenContext = GlContext::createOffscreen(&reason);
            if (_offscreenContext && withContext) withContext();
        } else {
            // The context is made on a second thread while this one keeps calling meanwhile. The
            // maker alone writes _offscreenContext and reason until it is joined, so meanwhile
            // must not touch this window's context.
            std::atomic<bool> made{false};
            std::thread maker([&] {
                _offscreenContext = GlContext::createOffscreen(&reason);
                if (_offscreenContext) {
                    // An exception that leaves a thread's function ends the process, so a
                    // std::exception is logged here and the context is kept.
                    try {
                        if (withContext) withContext();
                    } catch (const std::exception& e) {
                        Log::error(std::string("[Window] Setting up the new context failed: ") + e.what());
                    }
                    // A context can be current on one thread only; without this, makeCurrent after
                    // the join would fail.
                    _offscreenContext->release();
                }
                // Set last, after the context has been released, because it ends the loop below.
                // That loop may run many times or not at all.
                made = true;
            });
            try {
                while (!made) meanwhile();
            } catch (...) {
                // Destroying a thread that was not joined calls std::terminate, so the maker has
                // to finish before the exception travels on.
                maker.join();
                throw;
            }
            maker.join();
            if (_offscreenContext && !_offscreenContext->makeCurrent()) {
                reason = "the context made on the loading thread cannot be made current here";
                _offscreenContext.reset();
            }
        }
        if (!_offscreenContext) {
            Log::error("[Window] Cannot render offscreen either: " + reason);
            _width = _height = 0;
            _offscreen = false;
            return false;
        }
    }
    Screen::setSize(_width, _height);
    return true;
}

void Window::close() {
    // The context goes before the window it belongs to, and the window before the video subsystem.
    // The null checks make a repeated call harmless, which open() and the destructor rely on.
    if (_glContext != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
        _glContext = nullptr;
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(sdlWindow(_window));
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    _offscreenContext.reset();
    _input.reset();
    _offscreen = false;
}

// Needs an open window. On a display with a scale of 2, an 800x600 window has a 1600x1200
// drawable; the pixels become the window's and Screen's size, and SdlInput gets both pairs to
// scale the mouse.
void Window::refreshSize() {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(sdlWindow(_window), &pointsW, &pointsH);
    SDL_GL_GetDrawableSize(sdlWindow(_window), &_width, &_height);
    _input.setSizes(_width, _height, pointsW, pointsH);
    Screen::setSize(_width, _height);
}

std::vector<InputEvent> Window::pollEvents() {
    std::vector<InputEvent> out;
    // Offscreen there is no window to deliver input, so the list is empty.
    if (_window == nullptr) return out;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // After any of these the shown picture may be stale. The flag stays set until
        // takeRedrawRequest collects it.
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    _redrawRequested = true;
                    break;
                default:
                    break;
            }
        }
        // SdlInput does not handle resizes, so the event is built here. Sizes are refreshed first,
        // so the event carries the new pixels and input later in the queue is scaled by them.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            refreshSize();
            InputEvent resized;
            resized.type = InputEventType::Resize;
            resized.x = static_cast<float>(_width);
            resized.y = static_cast<float>(_height);
            out.push_back(resized);
            continue;
        }
        _input.translate(event, out);
    }
    // A quit seen once stays noted until the next open().
    for (const InputEvent& e : out) {
        if (e.type == InputEventType::Quit) _quitRequested = true;
    }
    return out;
}

bool Window::eventsPending() {
    if (_window == nullptr) return false;
    // Gathers new system events into SDL's queue without removing them, so the next pollEvents
    // still receives them.
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Reading clears the flag, so several causes before one call lead to a single redraw.
bool Window::takeRedrawRequest() {
    const bool requested = _redrawRequested;
    _redrawRequested = false;
    return requested;
}

void Window::present() {
    // Does nothing offscreen, where there are no buffers to swap.
    if (_window != nullptr) SDL_GL_SwapWindow(sdlWindow(_window));
}

}  // namespace engine
