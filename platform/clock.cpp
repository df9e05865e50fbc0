#include "clock.h"

#include <cerrno>
#include <ctime>

#include "threads.h"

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

timespec wall_clock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// Waits until the wall clock enters a new second, at most one second of real time; returns the
// local milliseconds since midnight of that moment. One sleep reaches the next second; 1 ms steps
// follow only while the wall clock has not got there (it was set back, or does not move).
uint64_t wait_for_next_second() {
  timespec now = wall_clock();
  const time_t start = now.tv_sec;
  const uint64_t give_up = monotonic_ms() + kMsPerSecond;
  timespec rest{0, 1'000'000'000L - now.tv_nsec};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
  while ((now = wall_clock()).tv_sec == start && monotonic_ms() < give_up) sleep_ms(1);
  return local_ms_since_midnight(now.tv_sec);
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
