#pragma once
// The window managers the end-to-end tests run the program under, as players have them: each
// starts on the test's own X server with its own defaults (a home folder of its own, so that no
// settings of the machine's user change what it does).
#include <sys/types.h>

#include <array>
#include <ostream>
#include <string>

#include "temp_folder.h"

namespace e2e {

enum class Manager { none, openbox, icewm, fluxbox };
inline constexpr std::array kManagers{Manager::none, Manager::openbox, Manager::icewm,
                                      Manager::fluxbox};

// "none", "openbox", "icewm", "fluxbox": also the names of the test cases.
const char* name_of(Manager manager);
inline void PrintTo(Manager manager, std::ostream* out) { *out << name_of(manager); }

class WindowManager {
 public:
  // Starts `manager` (nothing for Manager::none) on `display_name` and returns once it really
  // manages the screen: the root window's _NET_SUPPORTING_WM_CHECK names a window that bears the
  // manager's own _NET_WM_NAME, and a client holds SubstructureRedirect on the root window.
  // Throws std::runtime_error with what the manager wrote when it ends or does not get there.
  WindowManager(Manager manager, const std::string& display_name);
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Kills the manager (SIGKILL: a manager need not tidy up an X server that goes with it, and
  // fluxbox can hang in its SIGTERM handler).
  ~WindowManager();

  Manager manager() const { return manager_; }

 private:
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
