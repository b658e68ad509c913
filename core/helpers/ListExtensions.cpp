/*
 * Builds a shuffled run of indices by filling it in order and passing it to Shuffle.
 */
#include "core/helpers/ListExtensions.h"

namespace Blendora::Core::Helpers {

std::vector<int> ListExtensions::GenerateShuffledArray(int size) {
    std::vector<int> values;
    // Must come before the cast, which would turn a negative size into a huge one.
    if (size <= 0) return values;
    values.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) values.push_back(i);
    Shuffle(values);
    return values;
}

}  // namespace Blendora::Core::Helpers
