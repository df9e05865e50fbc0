#include "errors.h"

#include <array>

#include "runtime.h"

namespace rt {

namespace {

struct Message {
  uint32_t number;
  std::string_view text;
};
constexpr std::array<Message, 8> kMessages{{
    // number               message
    {kIllegalFunctionCall, "Illegal function call"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
}};

constexpr uint32_t kFirstOutOfMemorySite = 502;
constexpr uint32_t kLastOutOfMemorySite = 518;

}  // namespace

std::string_view error_message(uint32_t number) {
  for (const Message& message : kMessages) {
    if (message.number == number) return message.text;
  }
  return "Unprintable error";
}

bool is_critical(uint32_t number) {
  return number == kDivisionByZero || number == kOutOfMemory ||
         (number >= kFirstOutOfMemorySite && number <= kLastOutOfMemorySite);
}

BoxTexts error_box_texts(uint32_t number, uint32_t line) {
  std::string text = "Line: ";
  text.append(std::to_string(line)).append(" (in main module)\n");
  text.append(error_message(number)).append("\nContinue?");
  return {"Unhandled Error #" + std::to_string(number), text};
}

BoxTexts critical_box_texts(uint32_t number) {
  if (number == kDivisionByZero) return {"Critical Error", "Division by zero"};
  const uint32_t site = number == kOutOfMemory ? 1 : number - 500;
  return {"Critical Error #" + std::to_string(site), "Out of memory"};
}

void Runtime::raise_error(int32_t number) {
  const uint32_t code = number > 0 ? static_cast<uint32_t>(number) : kIllegalFunctionCall;
  if (is_critical(code)) {
    // A critical error while this thread shows one (no memory for its box) ends at once.
    thread_local bool showing = false;
    if (!showing) {
      showing = true;
      const BoxTexts box = critical_box_texts(code);
      host.message_box(box.title, box.text, BoxStyle::ok_system_modal);
    }
    host.end_process(0);
    throw GameThreadStop{};  // only a test host returns from end_process
  }
  uint32_t none = 0;
  if (words.pending_error.compare_exchange_strong(none, code)) {
    words.event_flag.store(1, std::memory_order_release);
  }
}

void Runtime::statement_check(uint32_t line) {
  words.event_flag.exchange(0, std::memory_order_acq_rel);
  if (trace_ != nullptr) trace_(trace_context_, line);
  hold_while_paused();
  if (stopping()) {
    if (!stop_deferred_) stop_game_thread();
    // The stop waits for the end of the deferral. The player asked to quit: what fails meanwhile
    // is dropped without a box, and the next operation runs as if answered Yes.
    words.pending_error.store(0, std::memory_order_relaxed);
    return;
  }
  const uint32_t error = words.pending_error.load(std::memory_order_relaxed);
  if (error != 0) show_error_box(line, error);
}

void Runtime::hold_while_paused() {
  if (!paused() || stopping()) return;
  const WaitScope waiting(*this, WaitState::pause);
  words.game_bell.wait_for([this] { return stopping() || !paused(); });
}

void Runtime::show_error_box(uint32_t line, uint32_t error) {
  const BoxTexts box = error_box_texts(error, line);
  const WaitScope waiting(*this, WaitState::box);
  if (host.message_box(box.title, box.text, BoxStyle::yes_no_system_modal) == BoxAnswer::no) {
    request_end();
    // The error stays pending: the shutdown leaves the files to the end of the process.
    stop_game_thread();
  }
  words.pending_error.store(0, std::memory_order_relaxed);  // Yes, or no box could be shown
}

void Runtime::stop_game_thread() { throw GameThreadStop{}; }

void Runtime::defer_stop(bool deferred) {
  stop_deferred_ = deferred;
  if (!deferred && stopping()) words.event_flag.store(1, std::memory_order_release);
}

}  // namespace rt
