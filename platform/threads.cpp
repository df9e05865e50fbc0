#include "threads.h"

#include <cerrno>
#include <ctime>

#include "runtime.h"

namespace rt {

namespace {
void report_finished(Runtime& runtime, uint32_t thread) {
  runtime.words.finished.fetch_or(thread, std::memory_order_acq_rel);
  runtime.words.render_bell.ring();
}
}  // namespace

void sleep_ms(int milliseconds) {
  timespec request{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

void game_thread_entry(Runtime& runtime, GameRoutine routine) {
  catch_float_exceptions(runtime, [&] {
    try {
      routine(runtime);
    } catch (const GameThreadStop&) {
    }
    report_finished(runtime, kGameThreadFinished);
    runtime.words.stop_flag.wait(0, std::memory_order_acquire);
  });
}

void timer_thread_entry(Runtime& runtime) {
  runtime.words.stop_flag.wait(0, std::memory_order_acquire);
  report_finished(runtime, kTimerThreadFinished);
}

}  // namespace rt
