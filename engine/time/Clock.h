#pragma once
// Where time comes from. The frame loop reads a monotonic clock for frame steps and a
// wall clock for Unix time; tests inject a ManualClock and step both deterministically.
#include <atomic>
#include <cstdint>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary start; never goes back.
    virtual double monotonicSeconds() const = 0;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t utcUnixMilliseconds() const = 0;
};

class SystemClock final : public IClock {
public:
    double monotonicSeconds() const override;
    int64_t utcUnixMilliseconds() const override;
};

// A clock that moves only when told to; both readings advance together.
class ManualClock final : public IClock {
public:
    explicit ManualClock(int64_t utcStartMilliseconds = 1'767'225'600'000);  // 2026-01-01
    double monotonicSeconds() const override { return _seconds.load(); }
    int64_t utcUnixMilliseconds() const override;
    void advance(double seconds);
    void setUtcUnixMilliseconds(int64_t ms);

private:
    std::atomic<double> _seconds{0.0};
    std::atomic<int64_t> _utcStartMs;
    std::atomic<double> _utcOffsetSeconds{0.0};
};

}  // namespace engine
