/*
 * Drives a whole program run without a window for tests. ScriptedHost records message boxes and
 * exit requests under one mutex, and can keep boxes open until release(). Headless builds the
 * runtime on that host and a fixed clock, changes to the test folder before the runtime exists,
 * and starts the game, timer and watcher threads. Tests then type keys and poll the runtime
 * through probes. The watcher marks the run ended once the runtime has shut down. The destructor
 * requests the end, releases held boxes and joins all three threads.
 */
#include "headless.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include "play_game.h"
#include "render_view.h"
#include "threads.h"

namespace test {

namespace {

// Returns the number that follows the first `marker`, or 0 when the marker is absent. For example,
// "Line: 120" with marker "Line: " gives 120. std::stoul throws if no digits follow the marker.
uint32_t number_after(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  return at == std::string::npos
             ? 0
             : static_cast<uint32_t>(std::stoul(text.substr(at + marker.size())));
}

}  // namespace

std::vector<uint32_t> box_lines(const std::vector<RecordedBox>& boxes) {
  std::vector<uint32_t> numbers;
  for (const RecordedBox& box : boxes) numbers.push_back(number_after(box.text, "Line: "));
  return numbers;
}

std::vector<uint32_t> box_errors(const std::vector<RecordedBox>& boxes) {
  std::vector<uint32_t> errors;
  for (const RecordedBox& box : boxes) errors.push_back(number_after(box.title, "#"));
  return errors;
}

rt::BoxAnswer ScriptedHost::message_box(const std::string& title, const std::string& text,
                                        rt::BoxStyle style) {
  std::unique_lock lock(mutex_);
  // The box is recorded before any hold, so boxes() already shows a box the game thread is still
  // blocked in.
  boxes_.push_back({title, text, style});
  // While hold_boxes() is in effect, the game thread stays here as though the user had not yet
  // answered.
  released_.wait(lock, [this] { return !holding_; });
  // An OK-only box takes no entry from the script, so scripted answers line up with Yes/No boxes
  // alone.
  if (style == rt::BoxStyle::ok_system_modal) return rt::BoxAnswer::ok;
  if (answers_.empty()) return rt::BoxAnswer::yes;
  const rt::BoxAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedHost::end_process(int status) {
  std::lock_guard lock(mutex_);
  exit_status_ = status;
}

void ScriptedHost::script(std::vector<rt::BoxAnswer> answers) {
  std::lock_guard lock(mutex_);
  answers_.assign(answers.begin(), answers.end());
}

void ScriptedHost::hold_boxes() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void ScriptedHost::release() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

std::vector<RecordedBox> ScriptedHost::boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::optional<int> ScriptedHost::exit_status() const {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

// A child process that became another user may not reach the previous folder; it stays where it is.
WorkingDirectory::~WorkingDirectory() {
  std::error_code unreachable;
  // The error_code overload makes a failed restore silent instead of throwing from a destructor.
  std::filesystem::current_path(previous_, unreachable);
}

Headless::Headless(const std::filesystem::path& folder, rt::GameRoutine routine,
                   const std::function<void(Headless&)>& prepare)
    : directory_(folder), runtime_(host_, clock_) {
  // `prepare` runs before any thread starts, so scripted answers, typed-ahead keys and traces are
  // in place from the first statement.
  if (prepare) prepare(*this);
  game_thread_ =
      std::thread(rt::game_thread_entry, std::ref(runtime_), routine ? routine : game::play_game);
  timer_thread_ = std::thread(rt::timer_thread_entry, std::ref(runtime_));
  watcher_ = std::thread([this] { watch(); });
}

Headless::~Headless() {
  // Requests the end, then releases any held box so a game thread blocked in message_box can
  // proceed. Without this, the joins below could wait forever.
  runtime_.request_end();
  host_.release();
  watcher_.join();
  timer_thread_.join();
  game_thread_.join();
}

void Headless::watch() {
  rt::RenderView view(runtime_);
  view.bell().wait_for([&view] { return view.program_ended(); });
  view.shut_down();
  // Set only after shut_down returns, so wait_for_exit() never reports an end while the runtime is
  // still stopping.
  ended_.store(true);
}

bool Headless::wait_until(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so a condition that already holds succeeds even
  // with a zero timeout. The loop polls once a millisecond.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool Headless::wait_for(rt::WaitState state, std::chrono::milliseconds timeout) {
  return wait_until([&] { return probe().wait_state() == state; }, timeout);
}

void Headless::type_text(std::string_view text) {
  for (const char c : text) {
    // Each key waits for room in the buffer, because type() drops a key when the buffer is full.
    if (!wait_until([this] { return probe().keys().size() < rt::KeyBuffer::kCapacity; })) {
      ADD_FAILURE() << "the type-ahead buffer stayed full: nothing takes the typed keys";
      return;
    }
    // Converting through uint8_t turns characters above 127 into positive key codes instead of
    // negative ones.
    type(static_cast<uint8_t>(c));
  }
}

bool Headless::wait_for_echo() {
  // The buffer first: once it is empty, the line input's next sleep comes after the last key.
  return wait_until(
      [this] { return probe().keys().size() == 0 && probe().wait_state() == rt::WaitState::line; });
}

std::string Headless::row(int row) {
  std::string text;
  for (int column = 1; column <= rt::TextPage::kColumns; ++column) {
    // Only the low byte of each cell is kept, taken as the character shown there.
    text.push_back(static_cast<char>(probe().page().cell(row, column) & 0xFF));
  }
  return text;
}

std::vector<std::string> Headless::screen() {
  std::vector<std::string> rows;
  for (int r = 1; r <= rt::TextPage::kRows; ++r) {
    std::string text = row(r);
    // On a row of only blanks, find_last_not_of returns npos, and npos + 1 wraps to 0, so the row
    // becomes empty.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::vector<std::string>> Headless::play_rounds(int key, int rounds) {
  std::vector<std::vector<std::string>> screens;
  // The round limit is checked before wait_for, so no extra wait happens after the last round. A
  // timed-out wait stops the loop early.
  for (int round = 1; round <= rounds && wait_for(rt::WaitState::key); ++round) {
    screens.push_back(screen());
    type(key);
    // The wait is over once the game runs on, or once the next wait has begun (it clears the
    // key-press signal that this key set).
    wait_until([this] {
      return probe().wait_state() != rt::WaitState::key ||
             probe().words().key_press_signal.load() == 0;
    });
  }
  return screens;
}

double Headless::game_thread_cpu_seconds() {
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(game_thread_.native_handle(), &clock) != 0 ||
      clock_gettime(clock, &used) != 0) {
    // Returns 0 when the thread's CPU clock cannot be read.
    return 0;
  }
  // Example: tv_sec 1 and tv_nsec 500000000 give 1.5 seconds.
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

std::optional<int> Headless::wait_for_exit(std::chrono::milliseconds timeout) {
  if (!wait_until([this] { return ended_.load(); }, timeout)) return std::nullopt;
  // This can still be empty after the run ended, if the program never called end_process.
  return host_.exit_status();
}

}  // namespace test
