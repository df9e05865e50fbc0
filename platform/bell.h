#pragma once
// A word that threads sleep on until something they look at changes. Whoever stores a word that a
// sleeper looks at rings the bell after the store; a sleeper takes the bell's count before each
// look and sleeps only while the count is still the one it took, so a ring between its look and
// its sleep is never lost. A sleeper costs nothing while nothing rings.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace rt {

class Bell {
 public:
  using Clock = std::chrono::steady_clock;

  // Any thread, after its store. Wakes every sleeper.
  void ring();

  // Runs `look` at once and again after each ring until it returns true. `look` is one look at
  // the words the bell is rung for, and does what one look does.
  template <typename Look>
  void wait_for(Look look) {
    for (;;) {
      const uint32_t seen = count_.load(std::memory_order_acquire);
      if (look()) return;
      sleep(seen, nullptr);
    }
  }
  // As wait_for, but gives up at `deadline`. Returns what the last look returned.
  template <typename Look>
  bool wait_until(Look look, Clock::time_point deadline) {
    for (;;) {
      const uint32_t seen = count_.load(std::memory_order_acquire);
      if (look()) return true;
      if (Clock::now() >= deadline) return false;
      sleep(seen, &deadline);
    }
  }

 private:
  // Sleeps while the count is `seen`, until a ring or `deadline` (none: no limit); may return
  // early.
  void sleep(uint32_t seen, const Clock::time_point* deadline);

  std::atomic<uint32_t> count_{0};
};

}  // namespace rt
