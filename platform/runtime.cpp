#include "runtime.h"

#include <cerrno>
#include <ctime>

#include "errors.h"
#include "text_ops.h"

namespace rt {

namespace {
constexpr int kBeepMs = 250;
constexpr int kKeyPollMs = 9;
constexpr int kShutdownStepMs = 16;

void beep() { sleep_ms(kBeepMs); }
}  // namespace

void sleep_ms(int milliseconds) {
  timespec request{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

Runtime::Runtime(Host& host_, ClockSource& clock_) : page(beep), host(host_), clock(clock_) {}

WaitScope::WaitScope(Runtime& runtime, WaitState state) : runtime_(runtime) {
  runtime_.set_wait_state(state);
}
WaitScope::~WaitScope() { runtime_.set_wait_state(WaitState::running); }

void Runtime::print_item(std::string_view text, bool line_end) {
  if (!error_pending()) page.print(text, line_end);
}

void Runtime::fit_item_on_line(std::string_view text) { page.fit(text.size()); }

void Runtime::clear_screen() {
  if (!error_pending()) page.clear();
}

void Runtime::wait_for_key() {
  if (error_pending()) return;
  words.key_press_signal.store(0, std::memory_order_relaxed);
  const WaitScope waiting(*this, WaitState::key);
  for (;;) {
    statement_check(0);
    if (stopping()) return;
    // A Pause press raises its pause before the signal: the next check holds, the wait goes on.
    if (words.key_press_signal.load(std::memory_order_acquire) != 0 &&
        words.pause_flag.load(std::memory_order_acquire) == 0) {
      return;
    }
    sleep_ms(kKeyPollMs);
  }
}

float Runtime::seconds_since_midnight() {
  return error_pending() ? 0.0f : clock_seconds(clock.milliseconds_since_midnight());
}

void Runtime::seed_generator(double value) {
  if (!error_pending()) generator.seed(value);
}

float Runtime::next_random() { return error_pending() ? 0.0f : generator.next(); }

float Runtime::code_from_char(std::string_view text) {
  if (text.empty()) {
    raise_error(kIllegalFunctionCall);
    return 0.0f;
  }
  return static_cast<uint8_t>(text.front());
}

std::string Runtime::char_from_code(float code) {
  if (!(code >= 0.0f && code <= 255.0f)) {
    raise_error(kIllegalFunctionCall);
    return {};
  }
  return std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

void Runtime::open_binary_file(int number, const std::string& name) {
  if (error_pending()) return;
  if (const uint32_t error = files.open(number, name)) raise_error(static_cast<int32_t>(error));
}

void Runtime::read_bytes_at(int number, int64_t position, void* data, std::size_t length) {
  if (error_pending()) return;
  if (const uint32_t error = files.read(number, position, data, length)) {
    raise_error(static_cast<int32_t>(error));
  }
}

void Runtime::write_bytes_at(int number, int64_t position, const void* data, std::size_t length) {
  if (error_pending()) return;
  if (const uint32_t error = files.write(number, position, data, length)) {
    raise_error(static_cast<int32_t>(error));
  }
}

void Runtime::close_files_at_shutdown() {
  if (!error_pending()) files.close_all();
}

void Runtime::raise_stop() {
  words.stop_flag.store(1, std::memory_order_release);
  words.stop_flag.notify_all();
  words.event_flag.store(1, std::memory_order_release);
}

void Runtime::stop_and_wait(std::chrono::milliseconds bound) {
  raise_stop();
  words.pause_flag.store(0, std::memory_order_release);
  const auto end = std::chrono::steady_clock::now() + bound;
  while ((words.finished.load(std::memory_order_acquire) & kGameThreadFinished) == 0 &&
         std::chrono::steady_clock::now() < end) {
    sleep_ms(kShutdownStepMs);
  }
}

void Runtime::shut_down() {
  raise_stop();
  while (words.finished.load(std::memory_order_acquire) != kAllThreadsFinished) {
    sleep_ms(kShutdownStepMs);
  }
  close_files_at_shutdown();
  host.end_process(0);
}

}  // namespace rt
