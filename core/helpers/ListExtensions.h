#pragma once
// Shuffling with the engine's random source (Fisher–Yates from the back: for i from
// count − 1 down to 1, j is drawn from [0, i] and the items at i and j swap). Lists of 0 or
// 1 item draw nothing.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/random/Random.h"

namespace Blendora::Core::Helpers {

class ListExtensions {
public:
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t i = list.size(); i-- > 1;) {
            auto j = static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(i) + 1));
            using std::swap;
            swap(list[i], list[j]);
        }
    }

    // 0 .. size − 1 in shuffled order; empty for a size of 0 or less.
    static std::vector<int> GenerateShuffledArray(int size);
};

}  // namespace Blendora::Core::Helpers
