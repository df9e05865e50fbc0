#pragma once
// The type-ahead buffer: a ring of at most 15 keys, written by the window thread and read by the
// game thread (one producer, one consumer, no lock). When it is full, later keys are dropped.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace rt {

// A key as the buffer holds it: a character code 0 to 255, or kExtendedKey + the key's extended
// code (arrows, function keys and the like), which gives no single character.
using KeyCode = uint16_t;
inline constexpr KeyCode kExtendedKey = 0x100;
inline constexpr bool is_extended(KeyCode key) { return key >= kExtendedKey; }

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Window thread. Returns false when the buffer is full and the key was dropped.
  bool push(KeyCode key) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    slots_[tail % kSlots] = key;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Game thread. The oldest key, or nothing when the buffer is empty.
  std::optional<KeyCode> pop() {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    const KeyCode key = slots_[head % kSlots];
    head_.store(head + 1, std::memory_order_release);
    return key;
  }
  // Any thread: how many keys wait in the buffer.
  std::size_t size() const {
    const uint32_t head = head_.load(std::memory_order_acquire);
    return tail_.load(std::memory_order_acquire) - head;
  }

 private:
  static constexpr uint32_t kSlots = 16;  // a power of two, so the counters may wrap
  std::array<KeyCode, kSlots> slots_{};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
};

}  // namespace rt
