#pragma once
// A decoded sound: interleaved float samples in -1..1 at the clip's own rate, one or two
// channels. Clips are shared read-only between the game and the mixer's thread.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;  // 1 (mono) or 2 (left, right)
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
