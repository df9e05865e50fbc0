/*
 * A 24-bit linear congruential generator whose next value is the state scaled into [0, 1).
 */
#include "random.h"

#include <cstring>

namespace rt {

namespace {
constexpr uint32_t kMultiplier = 16598013;
constexpr uint32_t kIncrement = 12820163;
constexpr uint32_t kStateMask = 0xFFFFFF;   // 24 bits
constexpr float kStateRange = 16777216.0f;  // 2^24
}  // namespace

void Generator::seed(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  uint32_t high = static_cast<uint32_t>(bits >> 32);
  // Folds the top 16 bits of the high word into its low 16, which alone reach the state.
  high ^= high >> 16;
  state_ = (high & 0xFFFF) << 8 | (state_ & 0xFF);
}

float Generator::next() {
  state_ = (state_ * kMultiplier + kIncrement) & kStateMask;  // mod 2^32, then mod 2^24
  return static_cast<float>(state_) / kStateRange;
}

}  // namespace rt
