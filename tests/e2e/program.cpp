/*
 * Runs a copy of the game program from a temporary folder as a child process. `start` forks and
 * execs the copy with standard error sent to a file in that folder, DISPLAY set or unset, and `/`
 * as the working directory. `wait_exit` polls without blocking, and the destructor kills and reaps
 * a child that is still running.
 */
#include "program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {
constexpr char kProgramName[] = "cardgame";
constexpr char kErrorOutput[] = "standard-error.txt";
constexpr std::chrono::milliseconds kExitPollStep{2};
}  // namespace

Program::Program() : Program(CARDGAME_PROGRAM) {}

Program::Program(const std::filesystem::path& program) {
  std::filesystem::copy_file(program, folder() / kProgramName);
}

Program::~Program() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught, and the waitpid that follows reaps the child so it does not linger
    // as a zombie.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Program::start(const std::string& display) {
  const std::string program = (folder() / kProgramName).string();
  const std::string errors = (folder() / kErrorOutput).string();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that crashed
    const int error_file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The descriptor is opened in the child, so only the child's standard error is redirected.
    dup2(error_file, STDERR_FILENO);
    if (display.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display.c_str(), 1);
    }
    if (chdir("/") != 0) _exit(127);  // the program finds its own folder
    execl(program.c_str(), kProgramName, static_cast<char*>(nullptr));
    // Reached only when execl fails; `_exit` leaves the parent's copied buffers and exit handlers
    // alone.
    _exit(127);
  }
}

std::optional<int> Program::wait_exit(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Clearing the pid keeps the destructor from signalling a child that has already been
      // reaped; a child killed by SIGKILL reports 128 + 9 = 137.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(kExitPollStep);
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

std::string Program::error_output() const {
  std::ifstream in(folder() / kErrorOutput);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
