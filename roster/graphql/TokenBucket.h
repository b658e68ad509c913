#pragma once
// The request budget every GraphQL request passes: `maxTokens` requests may leave at once,
// then `refillRate` per second of real time. Single precision, as the budget is specified.
// Time comes from an injected source of real seconds, so tests step it.
#include <functional>

namespace Drevikon::Vozerud::Services {

class TokenBucket {
public:
    using RealTimeSource = std::function<float()>;

    // Starts full, stamped with the source's current time.
    explicit TokenBucket(RealTimeSource now, float refillRate = 10.0f, float maxTokens = 10.0f);

    // Adds elapsed x refillRate, up to maxTokens.
    void Refill();
    // Refills when time has passed, then takes one token when there is one.
    bool TryTake();
    float CurrentTokens() const { return _currentTokens; }

    float refillRate;
    float maxTokens;

private:
    RealTimeSource _now;
    float _currentTokens;
    float _lastRefillTime;
};

}  // namespace Drevikon::Vozerud::Services
