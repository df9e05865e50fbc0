#pragma once
// The time-of-day clock: milliseconds since midnight, read in steps of 1/18.2 s.
#include <cstdint>

namespace rt {

inline constexpr uint32_t kMillisecondsPerDay = 86'400'000;

// The source of the clock's milliseconds since midnight. Tests fix the reading.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint32_t milliseconds_since_midnight() = 0;
};

// The start-up reading of the local wall clock plus the monotonic ticks since, modulo a day.
class SystemClock final : public ClockSource {
 public:
  // Waits until the wall clock enters a new second (at most one second of real time, also when
  // the wall clock does not move) and takes that moment as the base.
  SystemClock();
  // Takes `base_ms` (local milliseconds since midnight) as the reading of this moment.
  explicit SystemClock(uint64_t base_ms);
  uint32_t milliseconds_since_midnight() override;

 private:
  uint64_t base_ms_ = 0;  // local milliseconds since midnight at the base moment
  uint64_t base_monotonic_ms_ = 0;
};

// The clock's reading in seconds: ms / 1000 times 18.2, rounded to a whole number with ties to
// even, divided by 18.2, rounded to single precision.
float clock_seconds(uint32_t milliseconds_since_midnight);

}  // namespace rt
