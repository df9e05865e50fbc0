#include "clock.h"

#include <ctime>

#include "runtime.h"

namespace rt {

namespace {

constexpr uint64_t kMsPerSecond = 1000;

uint64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * kMsPerSecond +
         static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

uint64_t local_ms_since_midnight(time_t seconds) {
  tm local{};
  localtime_r(&seconds, &local);
  return (static_cast<uint64_t>(local.tm_hour) * 3600 + static_cast<uint64_t>(local.tm_min) * 60 +
          static_cast<uint64_t>(local.tm_sec)) *
         kMsPerSecond;
}

// Waits until the wall clock enters a new second, at most one second of real time; returns the
// local milliseconds since midnight of that moment.
uint64_t wait_for_next_second() {
  const time_t start = time(nullptr);
  const uint64_t give_up = monotonic_ms() + kMsPerSecond;
  time_t now = start;
  while (now == start && monotonic_ms() < give_up) {
    sleep_ms(1);
    now = time(nullptr);
  }
  return local_ms_since_midnight(now);
}

}  // namespace

SystemClock::SystemClock(uint64_t base_ms)
    : base_ms_(base_ms), base_monotonic_ms_(monotonic_ms()) {}

SystemClock::SystemClock() : SystemClock(wait_for_next_second()) {}

uint32_t SystemClock::milliseconds_since_midnight() {
  return static_cast<uint32_t>((base_ms_ + monotonic_ms() - base_monotonic_ms_) %
                               kMillisecondsPerDay);
}

float clock_seconds(uint32_t milliseconds_since_midnight) {
  // seconds * 18.2 = ms * 182 / 10000, rounded to a whole number with ties to even, exactly.
  constexpr uint64_t kNumerator = 182;
  constexpr uint64_t kDenominator = 10000;
  const uint64_t scaled = uint64_t{milliseconds_since_midnight} * kNumerator;
  uint64_t ticks = scaled / kDenominator;
  const uint64_t remainder = scaled % kDenominator;
  if (remainder > kDenominator / 2 || (remainder == kDenominator / 2 && ticks % 2 == 1)) ++ticks;
  return static_cast<float>(static_cast<double>(ticks) / 18.2);
}

}  // namespace rt
