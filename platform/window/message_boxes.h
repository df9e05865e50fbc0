#pragma once
// The message boxes of the program. The display is touched only on the window thread: another
// thread posts its box and waits for the answer, and the window thread opens the posted boxes when
// it wakes; on the window thread itself a box runs in the window thread's own loop until it is
// answered. While a box is open the main window takes no keys (the boxes are system-modal).
// Nothing allocates while the lock is held: a thread that runs out of memory with its box half
// posted can still post the critical error's box.
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "box_window.h"
#include "host.h"
#include "wake_up.h"
#include "x_connection.h"

namespace window {

class MessageBoxes {
 public:
  // Runs the window thread's loop until `done` returns true.
  using RunUntil = std::function<void(const std::function<bool()>& done)>;

  // On the window thread; `wake` wakes it for each posted box.
  explicit MessageBoxes(WakeUp& wake);

  // Any thread: shows a box and waits for the answer; BoxAnswer::failed when no box can be shown
  // (no window yet, or none any more).
  rt::BoxAnswer show(const std::string& title, const std::string& text, rt::BoxStyle style);
  // Any thread: asks for a box and goes on; the window thread opens it when it next wakes.
  std::future<rt::BoxAnswer> post(const std::string& title, const std::string& text,
                                  rt::BoxStyle style);

  // Window thread, once the main window is open: the boxes belong to `owner` (the main window's
  // record of itself, see BoxWindow), their windows come from `connection`, and `run_until` runs
  // the window thread's loop.
  void attach(const BoxOwner& owner, XConnection& connection, RunUntil run_until);
  // Window thread, when it wakes: opens the boxes posted since the last call.
  void open_posted();
  // Window thread: hands what the box window `window` got from the display to its box.
  void handle(unsigned long window, const BoxInput& input);
  // Window thread: the main window got the keyboard focus. While a box is open the newest one
  // takes it back: a manager may move the focus to the main window of its own accord as the box
  // before goes, or apply the program's requests in another order than they were sent.
  void main_window_focused();
  // Window thread.
  bool any_open() const;
  // Window thread, once the main window is gone: answers what is still posted, and everything
  // posted later, with BoxAnswer::failed; the open boxes stay until they are answered.
  void close();
  // Window thread, when the display is lost: answers every open box as close() answers the
  // posted ones, without touching the display.
  void fail_all();

 private:
  struct Posted {
    std::string title;
    std::string text;
    rt::BoxStyle style;
    std::promise<rt::BoxAnswer> answer;
  };

  // Opens a box of the window thread's; it is among the open ones before its window is asked for.
  void open_box(const std::string& title, const std::string& text, rt::BoxStyle style,
                std::promise<rt::BoxAnswer> answer);

  WakeUp& wake_;
  const std::thread::id window_thread_;
  std::mutex mutex_;
  std::list<Posted> posted_;  // guarded by mutex_; a post splices in a node made before the lock
  bool closed_ = false;       // guarded by mutex_
  const BoxOwner* owner_ = nullptr;
  XConnection* connection_ = nullptr;  // null until attached
  RunUntil run_until_;
  std::vector<std::unique_ptr<BoxWindow>> open_;
};

}  // namespace window
