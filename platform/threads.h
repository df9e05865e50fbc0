#pragma once
// The game thread and the timer thread, and the sleep of the calling thread.
#include <functional>

namespace rt {

class Runtime;

// Sleeps the calling thread for `milliseconds`.
void sleep_ms(int milliseconds);

using GameRoutine = std::function<void(Runtime&)>;

// The whole work of the game thread: runs `routine`. An operation that never returns unwinds to
// here; the thread then reports itself finished, sleeps until the stop flag is up and returns, so
// a test can join it. The process ends around it. A floating-point exception signal on the thread
// lands here (catch_float_exceptions).
void game_thread_entry(Runtime& runtime, const GameRoutine& routine);

// The timer thread: the game sets up no timed events, so it only waits for the stop flag, then
// reports itself finished.
void timer_thread_entry(Runtime& runtime);

}  // namespace rt
