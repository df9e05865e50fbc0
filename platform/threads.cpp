/*
 * Runs the game and timer threads against the runtime's shared words. The game thread runs its
 * routine, reports itself finished and parks until the stop flag rises; the timer thread parks
 * first and reports afterwards. Each report ORs its bit into finished and rings the render bell.
 */
#include "threads.h"

#include <cerrno>
#include <ctime>

#include "runtime.h"

namespace rt {

// What the thread entries see of the runtime: the stop flag they wait for and their finished
// marks.
class ThreadMarks {
 public:
  explicit ThreadMarks(Runtime& runtime) : words_(runtime.words_) {}
  void wait_for_stop() { words_.stop_flag.wait(0, std::memory_order_acquire); }
  void report_finished(uint32_t thread) {
    words_.finished.fetch_or(thread, std::memory_order_acq_rel);
    words_.render_bell.ring();
  }

 private:
  SharedWords& words_;
};

void sleep_ms(int milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec request{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  // nanosleep leaves the unslept rest in request, so a signal interruption resumes only the
  // remainder.
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

void game_thread_entry(Runtime& runtime, const GameRoutine& routine) {
  catch_float_exceptions(runtime, [&] {
    try {
      routine(runtime);
    } catch (const GameThreadStop&) {
    }
    ThreadMarks marks(runtime);
    marks.report_finished(kGameThreadFinished);
    marks.wait_for_stop();
  });
}

void timer_thread_entry(Runtime& runtime) {
  ThreadMarks marks(runtime);
  marks.wait_for_stop();
  marks.report_finished(kTimerThreadFinished);
}

}  // namespace rt
