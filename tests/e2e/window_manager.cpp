#include "window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "session.h"
#include "x_client.h"

namespace e2e {

namespace {

// i3's configuration as its first-start dialog writes it when the user takes its default: the
// system's, with the Windows key (Mod4) as the modifier, so that Alt and its combinations reach the
// programs. What it starts at login (that dialog, autostart entries, a screen locker, a network
// applet) is left out: none of it is on the desktop the tests look at. The user's `rules` follow.
void configure_i3(const std::filesystem::path& home, const std::string& rules) {
  std::ifstream system("/etc/i3/config");
  if (!system) throw std::runtime_error("no /etc/i3/config: is the package i3-wm installed?");
  std::filesystem::create_directories(home / ".config/i3");
  std::ofstream config(home / ".config/i3/config");
  for (std::string line; std::getline(system, line);) {
    if (line.starts_with("exec")) continue;
    for (std::size_t at = line.find("Mod1"); at != std::string::npos; at = line.find("Mod1")) {
      line.replace(at, 4, "Mod4");
    }
    config << line << '\n';
  }
  config << rules << '\n';
}

// notion's shipped configuration, as a user has it once the welcome message of notion's first
// start has been shown (a window of its own that would take the place the program's window gets).
void configure_notion(const std::filesystem::path& home, const std::string& rules) {
  if (!rules.empty()) throw std::invalid_argument("no rules for notion");
  std::filesystem::create_directories(home / ".notion");
  std::ofstream(home / ".notion/.welcome_msg_displayed");
}

// fluxbox's own configuration as it writes it at the first start, but for the root window's
// background. Its style would have fbsetbg set the style's wallpaper, and fbsetbg says in an
// xmessage window, a load-dependent while after the start, that it found no program to set it
// with (or that the one it found failed); the manager gives that window the keyboard focus.
// `background: unset` in the style overlay, as the overlay fluxbox writes suggests, keeps fluxbox
// from running fbsetbg at all (`none` still runs it, to restore the last wallpaper). The other
// files are written by fluxbox as at any first start.
void configure_fluxbox(const std::filesystem::path& home, const std::string& rules) {
  if (!rules.empty()) throw std::invalid_argument("no rules for fluxbox");
  std::filesystem::create_directories(home / ".fluxbox");
  std::ofstream(home / ".fluxbox/overlay") << "background: unset\n";
}

struct ManagerProgram {
  Manager manager;
  const char* name;
  std::vector<const char*> command;
  const char* calls_itself;  // the start of its _NET_WM_NAME
  bool keeps_fixed_size;
  // Writes its configuration into the home folder; nullptr: its own defaults.
  void (*configure)(const std::filesystem::path& home, const std::string& rules);
};

// One row per window manager (Manager::none starts nothing).
const std::array<ManagerProgram, 7> kPrograms{{
    {Manager::none, "none", {}, "", true, nullptr},
    // --sm-disable: no session manager to find.
    {Manager::openbox, "openbox", {"openbox", "--sm-disable"}, "Openbox", true, nullptr},
    {Manager::icewm, "icewm", {"icewm"}, "IceWM", true, nullptr},
    {Manager::fluxbox, "fluxbox", {"fluxbox"}, "Fluxbox", true, configure_fluxbox},
    {Manager::i3, "i3", {"i3"}, "i3", true, configure_i3},
    {Manager::spectrwm, "spectrwm", {"spectrwm"}, "spectrwm", false, nullptr},
    {Manager::notion, "notion", {"notion"}, "notion", false, configure_notion},
}};

const ManagerProgram& program_of(Manager manager) {
  return *std::ranges::find(kPrograms, manager, &ManagerProgram::manager);
}

constexpr char kOutput[] = "window-manager-output.txt";
constexpr auto kLookStep = 10ms;
constexpr int kCannotRun = 127;  // the status of a child that could not start the manager

}  // namespace

const char* name_of(Manager manager) { return program_of(manager).name; }
bool keeps_fixed_size(Manager manager) { return program_of(manager).keeps_fixed_size; }

WindowManager::WindowManager(Manager manager, const std::string& display_name,
                             const std::string& rules)
    : manager_(manager) {
  if (manager_ == Manager::none) return;
  configure(rules);
  start(display_name);
  wait_until_managing(display_name);
}

WindowManager::~WindowManager() { stop(); }

void WindowManager::configure(const std::string& rules) {
  const ManagerProgram& program = program_of(manager_);
  if (program.configure) {
    program.configure(home_.path(), rules);
  } else if (!rules.empty()) {
    throw std::invalid_argument(std::string("no rules for ") + program.name);
  }
}

void WindowManager::start(const std::string& display_name) {
  std::vector<char*> arguments;
  for (const char* argument : program_of(manager_).command) {
    arguments.push_back(const_cast<char*>(argument));
  }
  arguments.push_back(nullptr);
  const std::string home = home_.path().string();
  const std::string output = (home_ / kOutput).string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that crashed
    const int output_file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output_file, STDOUT_FILENO);
    dup2(output_file, STDERR_FILENO);
    setenv("DISPLAY", display_name.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv("SESSION_MANAGER");
    if (chdir(home.c_str()) != 0) _exit(kCannotRun);
    execvp(arguments[0], arguments.data());
    _exit(kCannotRun);
  }
}

void WindowManager::wait_until_managing(const std::string& display_name) {
  const std::string name = name_of(manager_);
  XClient x(display_name);
  const auto end = std::chrono::steady_clock::now() + kHang;
  for (;;) {
    if (x.manager_name().starts_with(program_of(manager_).calls_itself) && x.root_redirected()) {
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun) {
        throw std::runtime_error("cannot run " + name + ": is the package " + name + " installed?");
      }
      throw std::runtime_error(name + " ended as it started (wait status " +
                               std::to_string(status) + "); it wrote:\n" + output());
    }
    if (std::chrono::steady_clock::now() > end) {
      stop();
      throw std::runtime_error(name + " did not come to manage the screen; it wrote:\n" + output());
    }
    std::this_thread::sleep_for(kLookStep);
  }
}

std::string WindowManager::output() const {
  std::ifstream in(home_ / kOutput);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WindowManager::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace e2e
