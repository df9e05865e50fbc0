#include "bell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace rt {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);
// Futex timeouts with FUTEX_WAIT_BITSET are absolute readings of CLOCK_MONOTONIC.
static_assert(Bell::Clock::is_steady);

long futex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* deadline) {
  return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, deadline, nullptr,
                 FUTEX_BITSET_MATCH_ANY);
}

}  // namespace

void Bell::ring() {
  count_.fetch_add(1, std::memory_order_release);
  futex(count_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

void Bell::sleep(uint32_t seen, const Clock::time_point* deadline) {
  timespec at{};
  if (deadline != nullptr) {
    const auto since = deadline->time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    at.tv_sec = static_cast<time_t>(seconds.count());
    at.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
  }
  // Returns at once when the count is no longer `seen`, on a ring, at the deadline, or on a
  // signal; the caller looks again in every case.
  futex(count_, FUTEX_WAIT_BITSET_PRIVATE, seen, deadline != nullptr ? &at : nullptr);
}

}  // namespace rt
