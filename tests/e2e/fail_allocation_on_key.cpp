// Preloaded into the program (LD_PRELOAD) by the test of a critical error on the window thread:
// the first key press that the window thread looks up asks for memory that cannot be had, the way
// operator new does when the system refuses it (it calls the program's new handler, which does
// not return). The handler is called directly so that a sanitizer's allocator, which would end
// the process itself, takes the same way.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <atomic>
#include <new>

namespace {
using LookupString = int (*)(XKeyEvent*, char*, int, KeySym*, XComposeStatus*);
std::atomic<bool> failed{false};
}  // namespace

extern "C" int XLookupString(XKeyEvent* event, char* text, int size, KeySym* keysym,
                             XComposeStatus* status) {
  if (!failed.exchange(true)) {
    if (const std::new_handler handler = std::get_new_handler()) handler();
  }
  const auto next = reinterpret_cast<LookupString>(dlsym(RTLD_NEXT, "XLookupString"));
  return next(event, text, size, keysym, status);
}
