#pragma once
// The random generator: a 24-bit linear congruential state, reseeded from clock readings.
#include <cstdint>

namespace rt {

class Generator {
 public:
  static constexpr uint32_t kStartState = 327680;

  // Bits 8 to 23 of the state take the seed word made from the upper half of `value`'s double
  // bit pattern; bits 0 to 7 stay.
  void seed(double value);
  // Advances the state and returns state / 2^24 (exact in single precision).
  float next();
  uint32_t state() const { return state_; }
  void set_state(uint32_t state) { state_ = state & 0xFFFFFF; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace rt
