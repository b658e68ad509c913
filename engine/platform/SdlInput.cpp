/*
 * Maps one SDL event to at most one engine event, appended to the caller's list. translate picks
 * the case by event type and relies on small lookup helpers for buttons, keys and modifiers.
 * Between calls the object keeps the pixel sizes and scales from setSizes, the last mouse position
 * and the table of live fingers. setSizes has to run before positions mean anything, and again
 * after each resize.
 */
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {
// Other buttons still produce pointer events, carrying PointerButton::None.
PointerButton buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return PointerButton::Left;
        case SDL_BUTTON_RIGHT: return PointerButton::Right;
        case SDL_BUTTON_MIDDLE: return PointerButton::Middle;
        default: return PointerButton::None;
    }
}

KeyCode keyOf(SDL_Keycode key) {
    // Relies on F1 to F12 being consecutive in both enumerations: SDLK_F5 is 4 past SDLK_F1, which
    // gives KeyCode::F5. Inserting a value between them in KeyCode would shift the result.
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
    // The GUI key (Command on a Mac) counts as Ctrl, so shortcut code tests one modifier on all
    // platforms.
    if (mod & (KMOD_CTRL | KMOD_GUI)) out |= KeyModifier::Ctrl;
    if (mod & KMOD_ALT) out |= KeyModifier::Alt;
    return out;
}
}  // namespace

void SdlInput::setSizes(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight) {
    _pixelWidth = pixelWidth;
    _pixelHeight = pixelHeight;
    // 2160 pixels over 1080 points give a scale of 2, so a click at point 100 lands on pixel 200.
    // A point size of zero falls back to 1 instead of dividing by zero.
    _scaleX = pointWidth > 0 ? static_cast<float>(pixelWidth) / pointWidth : 1.0f;
    _scaleY = pointHeight > 0 ? static_cast<float>(pixelHeight) / pointHeight : 1.0f;
}

void SdlInput::reset() { _fingers.clear(); }

// The index in _fingers is the pointer id. Fingers 7 and 9 get ids 0 and 1; when 7 lifts, slot 0
// becomes -1, and a new finger 12 takes id 0 while 9 keeps id 1. Without allocate, an unknown
// finger gives -1.
int SdlInput::touchPointerId(long long fingerId, bool allocate) {
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == fingerId) return static_cast<int>(i);
    }
    if (!allocate) return -1;
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == -1) {
            _fingers[i] = fingerId;
            return static_cast<int>(i);
        }
    }
    // The table grows only when no slot is free. Slots are marked free, not erased, because
    // erasing would change the ids of fingers still down.
    _fingers.push_back(fingerId);
    return static_cast<int>(_fingers.size() - 1);
}

void SdlInput::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(InputEvent::quit());
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse copies of touches: the touch itself already arrived.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position is kept because the wheel case below uses it as the place where
            // scrolling happens.
            _mouseX = e.button.x * _scaleX;
            _mouseY = e.button.y * _scaleY;
            const PointerButton button = buttonOf(e.button.button);
            out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointerDown(kMousePointerId, _mouseX, _mouseY, button)
                                                        : InputEvent::pointerUp(kMousePointerId, _mouseX, _mouseY, button));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            _mouseX = e.motion.x * _scaleX;
            _mouseY = e.motion.y * _scaleY;
            out.push_back(InputEvent::pointerMove(kMousePointerId, _mouseX, _mouseY));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reverses the values when the system scrolls in the flipped direction; the factor
            // turns them back, so the sign means the same with either setting.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back(InputEvent::wheel(_mouseX, _mouseY, e.wheel.preciseX * flip, e.wheel.preciseY * flip));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Only a landing finger may take a new slot.
            const int id = touchPointerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;  // motion or lift of a finger that never landed here
            // SDL reports touch positions as fractions of the window, so they are multiplied by
            // the pixel size directly, without the point scale: 0.5 on a width of 1080 is 540.
            const float x = e.tfinger.x * _pixelWidth, y = e.tfinger.y * _pixelHeight;
            InputEvent event = e.type == SDL_FINGERDOWN ? InputEvent::pointerDown(id, x, y)
                               : e.type == SDL_FINGERUP ? InputEvent::pointerUp(id, x, y)
                                                        : InputEvent::pointerMove(id, x, y);
            event.touch = true;
            out.push_back(event);
            // The slot is freed after the lift event has been built with its id; the next contact
            // may then reuse it.
            if (e.type == SDL_FINGERUP) _fingers[static_cast<size_t>(id)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = keyOf(e.key.keysym.sym);
            // Keys without a KeyCode give no event; the text they type comes separately through
            // SDL_TEXTINPUT.
            if (key == KeyCode::Unknown) break;
            const uint32_t mods = modifiersOf(e.key.keysym.mod);
            InputEvent event = e.type == SDL_KEYDOWN ? InputEvent::keyDown(key, mods) : InputEvent::keyUp(key, mods);
            event.repeat = e.key.repeat != 0;
            out.push_back(event);
            break;
        }
        case SDL_TEXTINPUT:
            out.push_back(InputEvent::textInput(e.text.text));
            break;
        case SDL_WINDOWEVENT:
            // Minimising and restoring a desktop window are reported just as a phone's move to the
            // background and back.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) out.push_back(InputEvent{InputEventType::Pause});
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) out.push_back(InputEvent{InputEventType::Resume});
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.push_back(InputEvent{InputEventType::Pause});
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(InputEvent{InputEventType::Resume});
            break;
        default:
            break;
    }
}

}  // namespace engine
