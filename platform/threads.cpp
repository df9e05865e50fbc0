#include "threads.h"

#include "float_env.h"

namespace rt {

namespace {
constexpr int kParkStepMs = 16;
}

void game_thread_entry(Runtime& runtime, GameRoutine routine) {
  catch_float_exceptions(runtime, [&] {
    try {
      routine(runtime);
    } catch (const GameThreadStop&) {
    }
    runtime.words.finished.fetch_or(kGameThreadFinished, std::memory_order_acq_rel);
    while (!runtime.stopping()) sleep_ms(kParkStepMs);
  });
}

void timer_thread_entry(Runtime& runtime) {
  runtime.words.stop_flag.wait(0, std::memory_order_acquire);
  runtime.words.finished.fetch_or(kTimerThreadFinished, std::memory_order_acq_rel);
}

}  // namespace rt
