/*
 * Feeds hand-built SDL events to SdlInput and checks the engine events that come out. A test fills
 * in SDL_Event values, passes them in order through one SdlInput and reads the collected list. The
 * order matters because the translator remembers things between events: which finger holds which
 * pointer id, and where the mouse was last. An event it drops leaves no entry, so the length of
 * the list is checked as well as its contents.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/platform/SdlInput.h"

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;
using engine::SdlInput;

namespace {
// As in SDL's own finger events, x and y are fractions of the window, so 0.5 across a width of 540
// means pixel 270.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The list is new on each call, but the state lives in the caller's input and carries over to the
// next call.
std::vector<InputEvent> translate(SdlInput& input, std::initializer_list<SDL_Event> events) {
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events) input.translate(e, out);
    return out;
}
}  // namespace

TEST(SdlInput, TouchesBecomePointersInPixelsWithReusedIds) {
    SdlInput input;
    input.setSizes(540, 960, 540, 960);
    // Finger 9001 takes id 0 and finger 42 takes id 1. Lifting 9001 frees 0, which finger 7 then
    // gets while 42 still holds 1. Finger 555 has no id, so six events give five.
    const auto out = translate(input, {finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f),
                                       finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f), finger(SDL_FINGERUP, 9001, 0.6f, 0.3f),
                                       finger(SDL_FINGERDOWN, 7, 0, 0), finger(SDL_FINGERMOTION, 555, 0, 0)});
    ASSERT_EQ(out.size(), 5u) << "motion of a finger that never landed is dropped";
    EXPECT_EQ(out[0].type, InputEventType::PointerDown);
    EXPECT_EQ(out[0].pointerId, 0);
    EXPECT_TRUE(out[0].touch);
    EXPECT_FLOAT_EQ(out[0].x, 270);
    EXPECT_FLOAT_EQ(out[0].y, 240);
    EXPECT_EQ(out[1].pointerId, 1);
    EXPECT_EQ(out[2].type, InputEventType::PointerMove);
    EXPECT_EQ(out[2].pointerId, 0);
    EXPECT_EQ(out[3].type, InputEventType::PointerUp);
    EXPECT_EQ(out[4].pointerId, 0) << "a lifted finger's id is free again";
}

TEST(SdlInput, MouseIsScaledToPixelsAndTouchCopiesAreIgnored) {
    SdlInput input;
    input.setSizes(1080, 1920, 540, 960);  // a HiDPI window
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    SDL_Event copy = down;
    // SDL marks the mouse events it makes out of touches with this id. Letting them through would
    // report one touch twice.
    copy.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // There are two pixels to a window unit here, so (100, 50) becomes (200, 100). The flipped
    // direction turns the wheel's 1.5 into -1.5.
    const auto out = translate(input, {down, copy, wheel});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].pointerId, engine::kMousePointerId);
    EXPECT_EQ(out[0].button, engine::PointerButton::Left);
    EXPECT_FLOAT_EQ(out[0].x, 200);
    EXPECT_FLOAT_EQ(out[0].y, 100);
    EXPECT_EQ(out[1].type, InputEventType::Wheel);
    EXPECT_FLOAT_EQ(out[1].wheelY, -1.5f);
    EXPECT_FLOAT_EQ(out[1].x, 200) << "the wheel scrolls where the mouse is";
}

TEST(SdlInput, KeysTextAndLifecycle) {
    struct Case {
        SDL_Keycode sym;
        KeyCode expected;
    };
    const Case cases[] = {{SDLK_AC_BACK, KeyCode::Escape}, {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Enter},
                          {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_F5, KeyCode::F5},
                          {SDLK_v, KeyCode::V}};
    SdlInput input;
    for (const Case& c : cases) {
        const auto out = translate(input, {key(SDL_KEYDOWN, c.sym)});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].key, c.expected) << c.sym;
    }
    EXPECT_TRUE(translate(input, {key(SDL_KEYDOWN, SDLK_KP_9)}).empty()) << "keys the game does not use are dropped";
    // SDL tells left and right modifier keys apart; the engine's flags do not, so left Ctrl and
    // left Shift become plain Ctrl and Shift.
    const auto paste = translate(input, {key(SDL_KEYUP, SDLK_v, KMOD_LCTRL | KMOD_LSHIFT)});
    EXPECT_EQ(paste[0].type, InputEventType::KeyUp);
    EXPECT_EQ(paste[0].modifiers, engine::KeyModifier::Ctrl | engine::KeyModifier::Shift);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xB1");
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const auto out = translate(input, {text, background, quit});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].text, "ñ");
    EXPECT_EQ(out[1].type, InputEventType::Pause);
    EXPECT_EQ(out[2].type, InputEventType::Quit);
}
