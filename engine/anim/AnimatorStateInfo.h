#pragma once
// What an animator tells about the state it plays: which state (by name hash), how far it
// has played (normalised time: 1 is one full length, it keeps growing past 1 and across
// loops), its length in seconds and whether it loops.
#include <cstdint>
#include <string_view>

namespace engine {

// Name hashes of states, triggers and parameters: 32-bit FNV-1a over the name's bytes, so the
// same name always gives the same number, in every build and on every platform.
constexpr int animatorNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);  // modular in C++20
}

struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.f;
    float length = 0.f;
    bool loop = false;
    // Seconds of state time per second of frame time (animator, state and parameter speeds).
    float speed = 1.f;

    bool isName(std::string_view name) const { return shortNameHash == animatorNameHash(name); }
};

}  // namespace engine
