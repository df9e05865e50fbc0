// The statement check: what a statement hands over to when the event flag is up, and the runtime
// errors it reports.
#include "errors.h"
#include "runtime.h"

namespace rt {

namespace {
// Set while this thread makes the texts of an error box or shows a critical error's box: a
// critical error (no memory for them) then ends the process at once, without a box.
thread_local bool no_box = false;
}  // namespace

void Runtime::raise_error(int32_t number) {
  const uint32_t code = number > 0 ? static_cast<uint32_t>(number) : kIllegalFunctionCall;
  if (is_critical(code)) {
    if (!no_box) {
      no_box = true;
      const BoxTexts box = critical_box_texts(code);
      host_.message_box(box.title, box.text, BoxStyle::ok_system_modal);
    }
    host_.end_process(0);
    throw GameThreadStop{};  // only a test host returns from end_process
  }
  uint32_t none = 0;
  if (words_.pending_error.compare_exchange_strong(none, code)) {
    words_.event_flag.store(1, std::memory_order_release);
  }
}

void Runtime::statement_check(uint32_t line) {
  words_.event_flag.exchange(0, std::memory_order_acq_rel);
  if (trace_) trace_(line);
  hold_while_paused();
  if (stopping()) {
    if (!stop_deferred_.load(std::memory_order_relaxed)) stop_game_thread();
    // The stop waits for the end of the deferral. The player asked to quit: what fails meanwhile
    // is dropped without a box, and the next operation runs as if answered Yes.
    words_.pending_error.store(0, std::memory_order_relaxed);
    return;
  }
  const uint32_t error = words_.pending_error.load(std::memory_order_relaxed);
  if (error != 0) show_error_box(line, error);
}

void Runtime::hold_while_paused() {
  if (!paused() || stopping()) return;
  const WaitScope waiting(*this, WaitState::pause);
  words_.game_bell.wait_for([this] { return stopping() || !paused(); });
}

void Runtime::show_error_box(uint32_t line, uint32_t error) {
  no_box = true;
  const BoxTexts box = error_box_texts(error, line);
  no_box = false;
  const WaitScope waiting(*this, WaitState::box);
  if (host_.message_box(box.title, box.text, BoxStyle::yes_no_system_modal) == BoxAnswer::no) {
    request_end();
    // The error stays pending: the shutdown leaves the files to the end of the process.
    stop_game_thread();
  }
  words_.pending_error.store(0, std::memory_order_relaxed);  // Yes, or no box could be shown
}

void Runtime::stop_game_thread() { throw GameThreadStop{}; }

void Runtime::defer_stop(bool deferred) {
  stop_deferred_.store(deferred, std::memory_order_release);
  if (!deferred && stopping()) words_.event_flag.store(1, std::memory_order_release);
}

}  // namespace rt
