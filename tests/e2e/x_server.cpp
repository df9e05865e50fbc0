#include "x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace e2e {

namespace {
constexpr int kStartTimeoutMs = 30000;  // a hang
}

// Xvfb picks the first free display itself (-displayfd) and writes its number to the pipe once
// it accepts connections.
XServer::XServer(int bits) {
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that crashed
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = "1024x768x" + std::to_string(bits);
    // -noreset: the server does not reset when its last client leaves, which a client that
    // connects meanwhile would find refusing it.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  pollfd wait_for{ready[0], POLLIN, 0};
  std::string number;
  char text[16];
  while (poll(&wait_for, 1, kStartTimeoutMs) == 1) {
    const ssize_t length = read(ready[0], text, sizeof text);
    if (length <= 0) break;
    number.append(text, length);
    if (number.back() == '\n') break;
  }
  close(ready[0]);
  if (number.empty() || number.back() != '\n') {
    stop();
    throw std::runtime_error("Xvfb did not start (is the package xvfb installed?)");
  }
  number.pop_back();
  display_name_ = ":" + number;
}

XServer::~XServer() { stop(); }

void XServer::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace e2e
