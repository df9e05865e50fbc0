/*
 * Implements the runtime's statement operations and its two shutdown paths. Most operations do
 * nothing while an error is pending, returning 0 or the empty text, so a failing statement's later
 * calls stay silent until statement_check reports it. Both shutdowns raise the stop, wait on the
 * render bell for bits of the finished word, and end the process with end_status_.
 */
#include "runtime.h"

#include "errors.h"
#include "threads.h"

namespace rt {

namespace {
constexpr int kBeepMs = 250;

// The page's bell callback holds the printing thread for a quarter second instead of making a
// sound.
void beep() { sleep_ms(kBeepMs); }
}  // namespace

Runtime::Runtime(Host& host, ClockSource& clock)
    : page_(beep, words_.render_bell), host_(host), clock_(clock) {}

Runtime::WaitScope::WaitScope(Runtime& runtime, WaitState state)
    : runtime_(runtime), previous_(runtime.wait_state()) {
  runtime_.set_wait_state(state);
}
Runtime::WaitScope::~WaitScope() { runtime_.set_wait_state(previous_); }

void Runtime::print_item(std::string_view text, bool line_end) {
  if (!error_pending()) page_.print(text, line_end);
}

void Runtime::fit_item_on_line(std::string_view text) { page_.fit(text.size()); }

void Runtime::clear_screen() {
  if (!error_pending()) page_.clear();
}

void Runtime::wait_for_key() {
  if (error_pending()) return;
  // A press before this call does not count, because the signal is cleared before the wait starts.
  words_.key_press_signal.store(0, std::memory_order_relaxed);
  const WaitScope waiting(*this, WaitState::key);
  words_.game_bell.wait_for([this] {
    // Runs on entry and after each ring; when the program is stopping without a deferral, it
    // throws GameThreadStop out of the wait.
    statement_check(0);
    // A Pause press raises its pause before the signal: the check holds, the wait goes on.
    return stopping() ||
           (words_.key_press_signal.load(std::memory_order_acquire) != 0 && !paused());
  });
}

float Runtime::seconds_since_midnight() {
  return error_pending() ? 0.0f : clock_seconds(clock_.milliseconds_since_midnight());
}

void Runtime::seed_generator(double value) {
  if (!error_pending()) generator_.seed(value);
}

float Runtime::next_random() { return error_pending() ? 0.0f : generator_.next(); }

float Runtime::code_from_char(std::string_view text) {
  if (text.empty()) {
    raise_error(kIllegalFunctionCall);
    return 0.0f;
  }
  // Through uint8_t, a character above 127 gives 128 to 255, not a negative code.
  return static_cast<uint8_t>(text.front());
}

std::string Runtime::char_from_code(float code) {
  // Written negated so that NaN fails too; a fraction is cut toward zero by the cast, so 65.7
  // gives the text A.
  if (!(code >= 0.0f && code <= 255.0f)) {
    raise_error(kIllegalFunctionCall);
    return {};
  }
  return std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

void Runtime::open_binary_file(int number, const std::string& name) {
  if (error_pending()) return;
  if (const uint32_t error = files_.open(number, name)) raise_error(static_cast<int32_t>(error));
}

void Runtime::read_bytes_at(int number, int64_t position, void* data, std::size_t length) {
  if (error_pending()) return;
  if (const uint32_t error = files_.read(number, position, data, length)) {
    raise_error(static_cast<int32_t>(error));
  }
}

void Runtime::write_bytes_at(int number, int64_t position, const void* data, std::size_t length) {
  if (error_pending()) return;
  if (const uint32_t error = files_.write(number, position, data, length)) {
    raise_error(static_cast<int32_t>(error));
  }
}

void Runtime::close_files_at_shutdown() {
  if (!error_pending()) files_.close_all();
}

// The timer thread and the parked game thread wait on the stop flag itself.
void Runtime::raise_stop() {
  words_.stop_flag.store(1, std::memory_order_release);
  words_.stop_flag.notify_all();
  words_.event_flag.store(1, std::memory_order_release);
  words_.game_bell.ring();
}

void Runtime::lose_front(int status) { end_status_.store(status, std::memory_order_release); }

void Runtime::stop_and_end(std::chrono::milliseconds bound) {
  raise_stop();
  words_.pause_flag.store(0, std::memory_order_release);
  words_.game_bell.ring();
  const auto game_finished = [this] {
    return (words_.finished.load(std::memory_order_acquire) & kGameThreadFinished) != 0;
  };
  // wait_until is false when the bound ran out first; only then does a deferred stop get an
  // unbounded wait.
  if (!words_.render_bell.wait_until(game_finished, Bell::Clock::now() + bound) &&
      stop_deferred_.load(std::memory_order_acquire)) {
    // An insertion block is writing: the game thread finishes right after its last write.
    words_.render_bell.wait_for(game_finished);
  }
  host_.end_process(end_status_.load(std::memory_order_acquire));
}

void Runtime::shut_down() {
  raise_stop();
  words_.render_bell.wait_for(
      [this] { return words_.finished.load(std::memory_order_acquire) == kAllThreadsFinished; });
  // Runs only once both threads have reported finished.
  close_files_at_shutdown();
  host_.end_process(end_status_.load(std::memory_order_acquire));
}

}  // namespace rt
