#pragma once
// A running 64-bit hash for telling whether what a frame would show is what the last one
// showed: fast over whole arrays (a word at a time), not meant to resist chosen inputs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

class FrameHash {
public:
    void add(uint64_t value) { _state = (rotate(_state ^ (value * kMultiplierA), 29) + kStep) * kMultiplierB; }
    void addBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= sizeof(uint64_t); size -= sizeof(uint64_t), bytes += sizeof(uint64_t)) {
            uint64_t word;
            std::memcpy(&word, bytes, sizeof word);
            add(word);
        }
        uint64_t tail = size;  // the tail's length keeps "ab" apart from "ab\0"
        for (size_t i = 0; i < size; ++i) tail = (tail << 8) | bytes[i];
        add(tail);
    }
    template <class T>
    void addValue(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        addBytes(&value, sizeof value);
    }
    uint64_t value() const {
        uint64_t x = _state;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return x;
    }

private:
    static constexpr uint64_t kMultiplierA = 0x87c37b91114253d5ULL;
    static constexpr uint64_t kMultiplierB = 0x4cf5ad432745937fULL;
    static constexpr uint64_t kStep = 0x52dce729ULL;
    static uint64_t rotate(uint64_t x, int by) { return (x << by) | (x >> (64 - by)); }
    uint64_t _state = 0x9e3779b97f4a7c15ULL;
};

}  // namespace engine
