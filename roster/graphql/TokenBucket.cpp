/*
 * Keeps a capped token count that grows with elapsed time; a successful take spends one whole
 * token, and a refused one leaves fractions to accumulate.
 */
#include "roster/graphql/TokenBucket.h"

#include <algorithm>

namespace Drevikon::Vozerud::Services {

// _now is declared before _lastRefillTime, whose initialiser already calls it.
TokenBucket::TokenBucket(RealTimeSource now, float refill, float capacity)
    : refillRate(refill), maxTokens(capacity), _now(std::move(now)), _currentTokens(capacity), _lastRefillTime(_now()) {}

void TokenBucket::Refill() {
    const float now = _now();
    const float elapsed = now - _lastRefillTime;
    _currentTokens = std::min(maxTokens, _currentTokens + elapsed * refillRate);
    _lastRefillTime = now;
}

bool TokenBucket::TryTake() {
    if (_now() - _lastRefillTime > 0.0f) Refill();
    if (_currentTokens < 1.0f) return false;
    _currentTokens -= 1.0f;
    return true;
}

}  // namespace Drevikon::Vozerud::Services
