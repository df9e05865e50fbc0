#pragma once
// The window managers the end-to-end tests run the program under, as players have them: stacking
// ones and tiling ones (i3, spectrwm, notion). Each starts on the test's own X server with its own
// defaults (a home folder of its own, so that no settings of the machine's user change what it
// does), as its user has it after the first start: nothing of the manager's own, such as a welcome
// message or a wallpaper setter's complaint, pops up and takes the focus during a test.
#include <sys/types.h>

#include <array>
#include <ostream>
#include <string>

#include "temp_folder.h"

namespace e2e {

enum class Manager { none, openbox, icewm, fluxbox, i3, spectrwm, notion };
inline constexpr std::array kManagers{Manager::none,    Manager::openbox, Manager::icewm,
                                      Manager::fluxbox, Manager::i3,      Manager::spectrwm,
                                      Manager::notion};

// "none", "openbox", "icewm", "fluxbox", "i3", "spectrwm", "notion": also the names of the test
// cases.
const char* name_of(Manager manager);
// Whether the manager gives a window that asks for one size only (its minimum and maximum) that
// size. spectrwm tiles every window whatever its size; notion puts it in a frame and gives it at
// most its size.
bool keeps_fixed_size(Manager manager);
inline void PrintTo(Manager manager, std::ostream* out) { *out << name_of(manager); }

class WindowManager {
 public:
  // Starts `manager` (nothing for Manager::none) on `display_name` and returns once it really
  // manages the screen: the root window's _NET_SUPPORTING_WM_CHECK names a window that bears the
  // manager's own _NET_WM_NAME, and a client holds SubstructureRedirect on the root window.
  // Throws std::runtime_error with what the manager wrote when it ends or does not get there.
  // `rules` are lines added to the manager's configuration, as a user adds window rules to it
  // (i3 only).
  WindowManager(Manager manager, const std::string& display_name, const std::string& rules = "");
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Kills the manager (SIGKILL: a manager need not tidy up an X server that goes with it, and
  // fluxbox can hang in its SIGTERM handler). What it started, such as i3's bar, ends with the X
  // server.
  ~WindowManager();

  Manager manager() const { return manager_; }
  // The manager's process; -1 for Manager::none.
  pid_t pid() const { return pid_; }

 private:
  void configure(const std::string& rules);
  void start(const std::string& display_name);
  void wait_until_managing(const std::string& display_name);
  // What the manager wrote to its standard output and error.
  std::string output() const;
  void stop();

  Manager manager_;
  test::TempFolder home_;
  pid_t pid_ = -1;
};

}  // namespace e2e
