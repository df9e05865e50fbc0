// Preloaded into the program (LD_PRELOAD) by the test of an X error that is about no gone window:
// the first key press that the window thread looks up after the program's first write makes a
// request that the server refuses (it frees a pixmap that does not exist).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

namespace {
using LookupString = int (*)(XKeyEvent*, char*, int, KeySym*, XComposeStatus*);
using PositionedWrite = ssize_t (*)(int, const void*, size_t, off_t);
constexpr Pixmap kNoSuchPixmap = 1;
std::atomic<bool> wrote{false};
std::atomic<bool> sent{false};

ssize_t write_noting_it(const char* name, int fd, const void* data, size_t length, off_t offset) {
  const auto next = reinterpret_cast<PositionedWrite>(dlsym(RTLD_NEXT, name));
  const ssize_t written = next(fd, data, length, offset);
  wrote = true;
  return written;
}
}  // namespace

extern "C" int XLookupString(XKeyEvent* event, char* text, int size, KeySym* keysym,
                             XComposeStatus* status) {
  if (wrote.load() && !sent.exchange(true)) XFreePixmap(event->display, kNoSuchPixmap);
  const auto next = reinterpret_cast<LookupString>(dlsym(RTLD_NEXT, "XLookupString"));
  return next(event, text, size, keysym, status);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
  return write_noting_it("pwrite", fd, data, length, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t length, off_t offset) {
  return write_noting_it("pwrite64", fd, data, length, offset);
}
