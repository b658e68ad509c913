#pragma once
// The engine's input, as the window delivers it and the UI routes it. Positions are window
// pixels, origin top-left. The mouse is pointer kMousePointerId; touches get ids 0, 1, ...
// in order of contact, reused once lifted. The Android back key arrives as Escape.
#include <cstdint>
#include <string>

namespace engine {

enum class InputEventType {
    PointerDown,
    PointerUp,
    PointerMove,
    Wheel,
    KeyDown,
    KeyUp,
    TextInput,  // committed UTF-8 text for text fields
    Resize,     // the window's drawable size changed (width, height in x, y)
    Pause,      // the application went to the background
    Resume,
    Quit,
};

enum class PointerButton { None, Left, Right, Middle };

enum class KeyCode {
    Unknown,
    Escape,
    Enter,
    Backspace,
    Delete,
    Tab,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    A, C, V, X, Z,  // the letters shortcuts need (select all, copy, paste, cut, undo)
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

namespace KeyModifier {
constexpr uint32_t None = 0;
constexpr uint32_t Shift = 1u << 0;
constexpr uint32_t Ctrl = 1u << 1;
constexpr uint32_t Alt = 1u << 2;
}  // namespace KeyModifier

constexpr int kMousePointerId = -1;

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    // Pointer events (and the pointer position of Wheel):
    int pointerId = kMousePointerId;
    float x = 0;
    float y = 0;
    PointerButton button = PointerButton::None;
    bool touch = false;
    // Wheel: positive y scrolls up (content moves down), positive x to the right.
    float wheelX = 0;
    float wheelY = 0;
    // Keys:
    KeyCode key = KeyCode::Unknown;
    uint32_t modifiers = KeyModifier::None;
    bool repeat = false;
    // TextInput:
    std::string text;

    static InputEvent pointerDown(int id, float x, float y, PointerButton button = PointerButton::Left);
    static InputEvent pointerUp(int id, float x, float y, PointerButton button = PointerButton::Left);
    static InputEvent pointerMove(int id, float x, float y);
    static InputEvent wheel(float x, float y, float deltaX, float deltaY);
    static InputEvent keyDown(KeyCode key, uint32_t modifiers = KeyModifier::None);
    static InputEvent keyUp(KeyCode key, uint32_t modifiers = KeyModifier::None);
    static InputEvent textInput(std::string utf8);
    static InputEvent quit();
};

inline InputEvent InputEvent::pointerDown(int id, float px, float py, PointerButton b) {
    InputEvent e;
    e.type = InputEventType::PointerDown;
    e.pointerId = id;
    e.x = px;
    e.y = py;
    e.button = b;
    return e;
}
inline InputEvent InputEvent::pointerUp(int id, float px, float py, PointerButton b) {
    InputEvent e = pointerDown(id, px, py, b);
    e.type = InputEventType::PointerUp;
    return e;
}
inline InputEvent InputEvent::pointerMove(int id, float px, float py) {
    InputEvent e;
    e.type = InputEventType::PointerMove;
    e.pointerId = id;
    e.x = px;
    e.y = py;
    return e;
}
inline InputEvent InputEvent::wheel(float px, float py, float dx, float dy) {
    InputEvent e;
    e.type = InputEventType::Wheel;
    e.x = px;
    e.y = py;
    e.wheelX = dx;
    e.wheelY = dy;
    return e;
}
inline InputEvent InputEvent::keyDown(KeyCode k, uint32_t mods) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = k;
    e.modifiers = mods;
    return e;
}
inline InputEvent InputEvent::keyUp(KeyCode k, uint32_t mods) {
    InputEvent e = keyDown(k, mods);
    e.type = InputEventType::KeyUp;
    return e;
}
inline InputEvent InputEvent::textInput(std::string utf8) {
    InputEvent e;
    e.type = InputEventType::TextInput;
    e.text = std::move(utf8);
    return e;
}
inline InputEvent InputEvent::quit() {
    InputEvent e;
    e.type = InputEventType::Quit;
    return e;
}

}  // namespace engine
