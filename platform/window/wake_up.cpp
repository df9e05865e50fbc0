/*
 * Wraps a non-blocking eventfd counter: wake() adds one to it, and drain() reads it and resets it
 * in one call.
 */
#include "wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace window {

WakeUp::WakeUp() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) {
    std::perror("cardgame: eventfd");
    _exit(1);
  }
}

WakeUp::~WakeUp() { close(fd_); }

void WakeUp::wake() {
  const uint64_t one = 1;
  // The non-blocking write fails only when the counter is at its maximum, and then the descriptor
  // is already readable.
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);  // full: a wake is due
}

bool WakeUp::drain() {
  uint64_t count = 0;
  // A read returns the whole count and zeroes it; with nothing pending it fails with EAGAIN,
  // giving false.
  return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

}  // namespace window
