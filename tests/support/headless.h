#pragma once
// The headless front the game tests run on: a runtime with a scripted host and a fixed clock, the
// game and timer threads, and a watcher that stands in for the render loop (it shuts the runtime
// down once the program has ended). Keys enter through the runtime's key entry points, as the
// window thread would type them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "probe.h"
#include "runtime.h"
#include "threads.h"

namespace test {

using namespace std::chrono_literals;

// A generous bound for what the program does at once (a stop within a few milliseconds, the end
// prompt's look every 100 ms): a busy machine stays well within it. The tight figures are
// measured by bench/game_bench.cpp.
inline constexpr std::chrono::milliseconds kPromptly = 2s;

struct RecordedBox {
  std::string title;
  std::string text;
  rt::BoxStyle style;
};
// The "Line: n" numbers of `boxes`, and their titles' error numbers.
std::vector<uint32_t> box_lines(const std::vector<RecordedBox>& boxes);
std::vector<uint32_t> box_errors(const std::vector<RecordedBox>& boxes);

// Records every box and answers from a script (Yes once the script is used up); records the exit
// status instead of ending the process.
class ScriptedHost final : public rt::Host {
 public:
  rt::BoxAnswer message_box(const std::string& title, const std::string& text,
                            rt::BoxStyle style) override;
  void end_process(int status) override;

  void script(std::vector<rt::BoxAnswer> answers);
  // Boxes wait for release() until it is called: a box that stays open.
  void hold_boxes();
  void release();
  std::vector<RecordedBox> boxes() const;
  std::optional<int> exit_status() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  std::deque<rt::BoxAnswer> answers_;
  std::vector<RecordedBox> boxes_;
  std::optional<int> exit_status_;
};

class FixedClock final : public rt::ClockSource {
 public:
  explicit FixedClock(uint32_t ms = 5000) : ms_(ms) {}
  uint32_t milliseconds_since_midnight() override { return ms_; }

 private:
  const uint32_t ms_;
};

// The working directory for as long as it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();

 private:
  std::filesystem::path previous_;
};

// A whole program run without a window.
class Headless {
 public:
  // Starts the game thread running `routine` (the card game by default), the timer thread and the
  // watcher, in `folder` as the program's folder; `prepare` sees the run before they start (to
  // script the host, type ahead or attach a trace).
  explicit Headless(const std::filesystem::path& folder, rt::GameRoutine routine = {},
                    const std::function<void(Headless&)>& prepare = {});
  ~Headless();  // ends the run (as a closed window would) if it is still going

  rt::Runtime& runtime() { return runtime_; }
  rt::Probe probe() { return rt::Probe(runtime_); }
  ScriptedHost& host() { return host_; }

  // Waits until `condition` holds; false when it does not within `timeout` (a hang).
  bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);
  // Waits until the game thread waits for `state`; false on timeout.
  bool wait_for(rt::WaitState state, std::chrono::milliseconds timeout = 10s);
  // Types a key as the window thread would; rt::Runtime::kNoKey for Shift, Ctrl or Alt alone. A
  // full type-ahead buffer drops it.
  void type(int key) { runtime_.key_down(key); }
  // Types `text` at the program's pace: each key waits until the type-ahead buffer has room.
  void type_text(std::string_view text);
  // Waits until the line input has taken every typed key, echoed it and waits for more; false on
  // timeout.
  bool wait_for_echo();
  // Row 1 to 25 as 80 characters.
  std::string row(int row);
  // Rows 1 to 25, trailing blanks removed, one string each.
  std::vector<std::string> screen();

  // Plays `rounds` rounds: at each wait for a key, records rows 1 to 25 and types `key`. Stops
  // early (with fewer screens) when the game no longer waits for a key.
  std::vector<std::vector<std::string>> play_rounds(int key = rt::Runtime::kNoKey, int rounds = 26);

  // Waits for the process end that the program asked for; returns the exit status, or nothing on
  // timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = 10s);
  // CPU time the game thread has used so far.
  double game_thread_cpu_seconds();
  // The window's close request.
  void close() { runtime_.request_end(); }

 private:
  void watch();

  ScriptedHost host_;
  FixedClock clock_;
  WorkingDirectory directory_;
  rt::Runtime runtime_;
  std::thread game_thread_;
  std::thread timer_thread_;
  std::thread watcher_;
  std::atomic<bool> ended_{false};
};

}  // namespace test
