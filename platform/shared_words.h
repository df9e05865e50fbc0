#pragma once
// The words the game thread shares with the window thread, the timer thread and the render loop.
// Each is one atomic word, read and written whole, without a lock. Writers that raise the event
// flag after another word (the stop flag, the pause flag, the pending error code) store the event
// flag with release order; statement_check takes it back with an acquire exchange, so it sees the
// word raised before it. The threads that wait for these words sleep on the two bells, which each
// writer rings after its store.
#include <atomic>
#include <cstdint>

#include "bell.h"

namespace rt {

// Bits of the finished word.
inline constexpr uint32_t kGameThreadFinished = 1;
inline constexpr uint32_t kTimerThreadFinished = 2;
inline constexpr uint32_t kAllThreadsFinished = kGameThreadFinished | kTimerThreadFinished;

struct SharedWords {
  std::atomic<int32_t> event_flag{0};        // set: statement_check has something to look at
  std::atomic<uint32_t> pending_error{0};    // first runtime error not yet reported, 0 = none
  std::atomic<uint8_t> stop_flag{0};         // raised once by the shutdown, never cleared
  std::atomic<uint8_t> pause_flag{0};        // 1 while the Pause key holds the program
  std::atomic<uint8_t> program_ended{0};     // the program is to end: the render loop shuts down
  std::atomic<uint32_t> finished{0};         // kGameThreadFinished | kTimerThreadFinished
  std::atomic<uint8_t> key_press_signal{0};  // set by every key press, cleared by wait_for_key
  // The game thread's waits sleep on it: rung after the key-press signal, the type-ahead buffer,
  // the pause flag or the stop flag changed.
  Bell game_bell;
  // The render loop and the waits for the threads' end sleep on it: rung after the text page's
  // first change not yet drawn, the game thread's wait state, the program-ended flag or the
  // finished word changed.
  Bell render_bell;
};

}  // namespace rt
