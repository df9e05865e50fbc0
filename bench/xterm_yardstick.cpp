/*
 * Starts xterm as a child process and kills and reaps it when the object is destroyed.
 */
#include "xterm_yardstick.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace bench {

Xterm::Xterm(const std::string& display) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // SIGKILL reaches xterm when the forking thread ends, so no terminal outlives the benchmark.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("xterm", "xterm", "-geometry", "80x25+0+0", "-T", kXtermTitle, "-e", "cat",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails.
    _exit(127);
  }
}

Xterm::~Xterm() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace bench
