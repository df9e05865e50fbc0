// Preloaded into the program (LD_PRELOAD) by the tests of memory that runs out: one allocation
// fails the way operator new fails when the system refuses memory, by calling the program's new
// handler, which does not return. Which allocation: the first, after FAIL_ALLOCATION_SKIP others
// (default 0), that the thread named FAIL_ALLOCATION_THREAD makes of at least FAIL_ALLOCATION_BYTES
// bytes; with FAIL_ALLOCATION_AFTER_REFUSED_WRITE set, only those after the thread's first write
// that the system refused count.
#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

using New = void* (*)(std::size_t);
using PositionedWrite = ssize_t (*)(int, const void*, size_t, off_t);

struct Target {
  const char* thread = std::getenv("FAIL_ALLOCATION_THREAD");
  std::size_t bytes = std::strtoul(value("FAIL_ALLOCATION_BYTES"), nullptr, 10);
  long skip = std::strtol(value("FAIL_ALLOCATION_SKIP"), nullptr, 10);
  bool after_refused_write = std::getenv("FAIL_ALLOCATION_AFTER_REFUSED_WRITE") != nullptr;

  static const char* value(const char* name) {
    const char* text = std::getenv(name);
    return text ? text : "0";
  }
};

const Target& target() {
  static const Target the_target;
  return the_target;
}

std::atomic<long> counted{0};
std::atomic<bool> failed{false};
thread_local bool refused_write = false;

bool on_target_thread() {
  char name[16] = {};
  prctl(PR_GET_NAME, name);
  return target().thread && std::strcmp(name, target().thread) == 0;
}

bool fails_now(std::size_t size) {
  if (failed.load() || size < target().bytes) return false;
  if (target().after_refused_write && !refused_write) return false;
  if (!on_target_thread()) return false;
  return counted.fetch_add(1) == target().skip && !failed.exchange(true);
}

ssize_t write_noting_refusal(const char* name, int fd, const void* data, size_t length,
                             off_t offset) {
  const auto next = reinterpret_cast<PositionedWrite>(dlsym(RTLD_NEXT, name));
  const ssize_t written = next(fd, data, length, offset);
  if (written < 0) refused_write = true;
  return written;
}

}  // namespace

void* operator new(std::size_t size) {
  if (fails_now(size)) {
    if (const std::new_handler handler = std::get_new_handler()) handler();
  }
  static const New next = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
  return next(size);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
  return write_noting_refusal("pwrite", fd, data, length, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t length, off_t offset) {
  return write_noting_refusal("pwrite64", fd, data, length, offset);
}
