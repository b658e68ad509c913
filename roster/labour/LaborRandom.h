#pragma once
// Where the labour rolls come from. The game uses the engine's shared unseeded source; tests
// give a scripted one so every known answer is a table test.
#include <cstdint>
#include <memory>

namespace Drevikon::Vozerud::Labor {

class ILaborRandom {
public:
    virtual ~ILaborRandom() = default;
    // A whole number in [minInclusive, maxExclusive).
    virtual int32_t Range(int32_t minInclusive, int32_t maxExclusive) = 0;
    // A number in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive) = 0;
    // A number in [0, 1].
    virtual float Value() = 0;
};

// The engine's shared source.
class EngineLaborRandom final : public ILaborRandom {
public:
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;
    float Value() override;
};

}  // namespace Drevikon::Vozerud::Labor
