/*
 * Implements the labour roll interface by passing each call straight to the engine's random
 * functions, so the class itself holds no generator state.
 */
#include "roster/labour/LaborRandom.h"

#include "engine/random/Random.h"

namespace Drevikon::Vozerud::Labor {

int32_t EngineLaborRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    return engine::Random::range(minInclusive, maxExclusive);
}
float EngineLaborRandom::Range(float minInclusive, float maxInclusive) {
    return engine::Random::range(minInclusive, maxInclusive);
}
float EngineLaborRandom::Value() { return engine::Random::value(); }

}  // namespace Drevikon::Vozerud::Labor
