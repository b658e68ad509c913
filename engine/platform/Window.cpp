#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
SDL_Window* sdlWindow(void* w) { return static_cast<SDL_Window*>(w); }

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

PointerButton buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return PointerButton::Left;
        case SDL_BUTTON_RIGHT: return PointerButton::Right;
        case SDL_BUTTON_MIDDLE: return PointerButton::Middle;
        default: return PointerButton::None;
    }
}

KeyCode keyOf(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_a: return KeyCode::A;
        case SDLK_c: return KeyCode::C;
        case SDLK_v: return KeyCode::V;
        case SDLK_x: return KeyCode::X;
        case SDLK_z: return KeyCode::Z;
        default: return KeyCode::Unknown;
    }
}

uint32_t modifiersOf(Uint16 mod) {
    uint32_t out = KeyModifier::None;
    if (mod & KMOD_SHIFT) out |= KeyModifier::Shift;
    if (mod & (KMOD_CTRL | KMOD_GUI)) out |= KeyModifier::Ctrl;
    if (mod & KMOD_ALT) out |= KeyModifier::Alt;
    return out;
}
}  // namespace

Window::Window() = default;
Window::~Window() { close(); }

bool Window::displayAvailable() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

bool Window::isOpen() const { return _window != nullptr || _offscreenContext != nullptr; }

bool Window::open(const WindowOptions& options) {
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
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::warning(std::string("[Window] SDL video does not start: ") + SDL_GetError());
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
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
                    SDL_DestroyWindow(sdlWindow(_window));
                    _window = nullptr;
                }
            }
            if (_window == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
        if (_window == nullptr) Log::info("[Window] No display: rendering offscreen");
    }

    if (_window != nullptr) {
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        SDL_GL_GetDrawableSize(sdlWindow(_window), &_width, &_height);
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdlWindow(_window)), &ddpi, nullptr, nullptr) == 0) {
            Screen::setDpi(ddpi);
        }
        _offscreen = false;
        SDL_StartTextInput();
    } else {
        std::string reason;
        _offscreenContext = GlContext::createOffscreen(&reason);
        if (!_offscreenContext) {
            Log::error("[Window] Cannot render offscreen either: " + reason);
            return false;
        }
        _width = options.width;
        _height = options.height;
        _offscreen = true;
    }
    Screen::setSize(_width, _height);
    return true;
}

void Window::close() {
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
    _fingers.clear();
    _offscreen = false;
}

std::vector<InputEvent> Window::pollEvents() {
    std::vector<InputEvent> out;
    if (_window == nullptr) return out;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) translate(&event, out);
    return out;
}

void Window::present() {
    if (_window != nullptr) SDL_GL_SwapWindow(sdlWindow(_window));
}

int Window::touchPointerId(long long fingerId, bool allocate) {
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == fingerId) return static_cast<int>(i);
    }
    if (!allocate) return -2;
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == -1) {
            _fingers[i] = fingerId;
            return static_cast<int>(i);
        }
    }
    _fingers.push_back(fingerId);
    return static_cast<int>(_fingers.size() - 1);
}

void Window::translate(const void* raw, std::vector<InputEvent>& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Mouse positions are in window points; the renderer works in drawable pixels.
    int pointsW = 1, pointsH = 1;
    SDL_GetWindowSize(sdlWindow(_window), &pointsW, &pointsH);
    const float sx = pointsW > 0 ? static_cast<float>(_width) / pointsW : 1.0f;
    const float sy = pointsH > 0 ? static_cast<float>(_height) / pointsH : 1.0f;

    switch (e.type) {
        case SDL_QUIT:
            _quitRequested = true;
            out.push_back(InputEvent::quit());
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const float x = e.button.x * sx, y = e.button.y * sy;
            out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointerDown(kMousePointerId, x, y, buttonOf(e.button.button))
                                                        : InputEvent::pointerUp(kMousePointerId, x, y, buttonOf(e.button.button)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(InputEvent::pointerMove(kMousePointerId, e.motion.x * sx, e.motion.y * sy));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back(InputEvent::wheel(mx * sx, my * sy, e.wheel.preciseX * flip, e.wheel.preciseY * flip));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const bool down = e.type == SDL_FINGERDOWN;
            const int id = touchPointerId(static_cast<long long>(e.tfinger.fingerId), down);
            if (id < 0) break;  // motion or lift of a finger we never saw land
            const float x = e.tfinger.x * _width, y = e.tfinger.y * _height;
            InputEvent event = down ? InputEvent::pointerDown(id, x, y)
                               : e.type == SDL_FINGERUP ? InputEvent::pointerUp(id, x, y)
                                                        : InputEvent::pointerMove(id, x, y);
            event.touch = true;
            out.push_back(event);
            if (e.type == SDL_FINGERUP) _fingers[static_cast<size_t>(id)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = keyOf(e.key.keysym.sym);
            if (key == KeyCode::Unknown) break;
            InputEvent event = e.type == SDL_KEYDOWN ? InputEvent::keyDown(key, modifiersOf(e.key.keysym.mod))
                                                     : InputEvent::keyUp(key, modifiersOf(e.key.keysym.mod));
            event.repeat = e.key.repeat != 0;
            out.push_back(event);
            break;
        }
        case SDL_TEXTINPUT:
            out.push_back(InputEvent::textInput(e.text.text));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SDL_GL_GetDrawableSize(sdlWindow(_window), &_width, &_height);
                Screen::setSize(_width, _height);
                InputEvent event;
                event.type = InputEventType::Resize;
                event.x = static_cast<float>(_width);
                event.y = static_cast<float>(_height);
                out.push_back(event);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                out.push_back(InputEvent{InputEventType::Pause});
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                out.push_back(InputEvent{InputEventType::Resume});
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.push_back(InputEvent{InputEventType::Pause});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(InputEvent{InputEventType::Resume});
            break;
        case SDL_APP_TERMINATING:
            _quitRequested = true;
            out.push_back(InputEvent::quit());
            break;
        default:
            break;
    }
}

}  // namespace engine
