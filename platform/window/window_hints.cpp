#include "window_hints.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include "picture.h"

namespace window {

namespace {

char kInstanceName[] = "cardgame";
char kClassName[] = "Cardgame";

bool g_hints_on_next_map = false;  // window thread only

}  // namespace

void set_window_class(Display* display, unsigned long window) {
  XClassHint names{kInstanceName, kClassName};
  XSetClassHint(display, window, &names);
}

// Keeps what else the hints say (freeglut's requested size and position).
void set_size_hints(Display* display, unsigned long window, SizeHints hints) {
  XSizeHints size{};
  long supplied = 0;
  XGetWMNormalHints(display, window, &size, &supplied);
  size.flags |= PMinSize | PMaxSize;
  size.min_width = size.max_width = kPictureWidth;
  size.min_height = size.max_height = kPictureHeight;
  if (hints == SizeHints::full_screen) size.flags &= ~PMaxSize;
  XSetWMNormalHints(display, window, &size);
}

HintsOnNextMap::HintsOnNextMap() { g_hints_on_next_map = true; }
HintsOnNextMap::~HintsOnNextMap() { g_hints_on_next_map = false; }

}  // namespace window

// The process's XMapWindow, which freeglut's call reaches before Xlib's: it names the window that
// a HintsOnNextMap waits for, on the same connection and so before the map request, and maps it.
extern "C" int XMapWindow(Display* display, Window window) {
  using Map = int (*)(Display*, Window);
  static const Map xlib_map = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "XMapWindow"));
  if (window::g_hints_on_next_map) {
    window::g_hints_on_next_map = false;
    window::set_window_class(display, window);
    window::set_size_hints(display, window, window::SizeHints::fixed);
  }
  return xlib_map(display, window);
}
