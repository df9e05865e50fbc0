#pragma once
// One run of the program in an X server of its own, under a window manager or none, seen and
// driven from outside: its screen is read from the window's pixels, keys go in with XTEST.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "program.h"
#include "screen.h"
#include "window_manager.h"
#include "x_client.h"
#include "x_server.h"

namespace e2e {

using namespace std::chrono_literals;
using ScreenTest = std::function<bool(const Screen&)>;

// A deadline that only guards against a hang: the program and the X server are far quicker even
// on a machine where every core is busy.
inline constexpr std::chrono::milliseconds kHang = 60s;
// A generous bound for what the program does at once (it ends within a few hundred milliseconds
// of a close): a busy machine running every end-to-end test of a sanitizer build at once stays
// within it.
inline constexpr std::chrono::milliseconds kPromptly = 10s;

inline constexpr char kWindowTitle[] = "Untitled";

// Waits until `holds` is true, looking every 10 ms; false when it is not before `timeout`.
bool comes(const std::function<bool()>& holds, std::chrono::milliseconds timeout = kHang);

class Session {
 public:
  // Starts Xvfb and `manager` on it (with the window rules `rules`, see WindowManager), and the
  // program (not yet: `start`), so that a test can prepare the folder first.
  explicit Session(Manager manager = Manager::none, const std::string& rules = "");
  // Starts the program and waits for its window and for the window to have the keyboard focus.
  // A window manager places the window and gives it the focus; without one, the session places it
  // at the screen's top left and gives it the focus.
  void start();

  XClient& x() { return x_; }
  Program& program() { return program_; }
  pid_t server_pid() const { return server_.pid(); }
  Window window() const { return window_; }
  Manager manager() const { return manager_.manager(); }
  const std::string& display_name() const { return server_.display_name(); }
  // Whether the X server still serves a client other than the program and the session: a new
  // connection's round trip, made in a child process, is answered within `deadline`.
  bool serves_other_clients(std::chrono::milliseconds deadline = kPromptly) const {
    return serves_new_clients(display_name(), deadline);
  }

  // The main window's screen now, read from the picture centred in it, 1:1 or scaled down to fit
  // a smaller window; nothing when the window is gone or the picture is drawn larger.
  std::optional<Screen> screen();
  // The screen once `wanted` accepts it and it stays the same over two render periods; nothing
  // when that does not happen within `timeout`.
  std::optional<Screen> find(const ScreenTest& wanted, std::chrono::milliseconds timeout);
  // As `find`, but throws when the screen does not come.
  Screen wait_for(const ScreenTest& wanted, std::chrono::milliseconds timeout = kHang);
  // Taps `key` (with `held` down) and waits for a screen that `wanted` accepts. A key pressed
  // just before the program began waiting does not end the wait: when the screen stays exactly
  // as it was while the program and the X server have nothing left to do, the key is tapped
  // again. A key that is still on its way, however slowly, is never tapped twice.
  Screen press_until(KeySym key, const ScreenTest& wanted, std::initializer_list<KeySym> held = {});
  // Waits until the program, the window manager and the X server have nothing left to do: every
  // key sent so far was taken and every picture drawn.
  void settle();
  // As `press_until`, with the keys that `act` sends.
  Screen act_until(const std::function<void()>& act, const ScreenTest& wanted);

 private:
  // True while every thread of the program, the window manager and the X server sleeps, and none
  // of them ran while they were read.
  bool idle();
  // Where the keyboard focus is and the rows that the window shows now, for a failure message.
  std::string shown();

  std::optional<std::pair<Image, Screen>> last_scaled_;  // the picture scaled down read last
  XServer server_;
  WindowManager manager_;
  XClient x_;
  Program program_;
  Window window_ = None;
};

}  // namespace e2e
