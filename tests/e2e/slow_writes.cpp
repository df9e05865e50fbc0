// Preloaded into the program (LD_PRELOAD) by tests that must reach it while it writes: every
// positioned write waits SLOW_WRITES_MS milliseconds before it goes to the system.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

using PositionedWrite = ssize_t (*)(int, const void*, size_t, off_t);

void wait_a_while() {
  static const long milliseconds = [] {
    const char* value = std::getenv("SLOW_WRITES_MS");
    return value ? std::atol(value) : 0L;
  }();
  timespec delay{milliseconds / 1000, milliseconds % 1000 * 1'000'000L};
  while (nanosleep(&delay, &delay) != 0) {
  }
}

ssize_t write_slowly(const char* name, int fd, const void* data, size_t length, off_t offset) {
  wait_a_while();
  const auto next = reinterpret_cast<PositionedWrite>(dlsym(RTLD_NEXT, name));
  return next(fd, data, length, offset);
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
  return write_slowly("pwrite", fd, data, length, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t length, off_t offset) {
  return write_slowly("pwrite64", fd, data, length, offset);
}
