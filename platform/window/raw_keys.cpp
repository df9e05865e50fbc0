/*
 * Reads key presses from its own X connection and turns each into a KeyAction through raw_key().
 * open() must succeed before next() is called.
 */
#include "raw_keys.h"

#include <X11/Xutil.h>

namespace window {

RawKeys::~RawKeys() {
  if (display_) XCloseDisplay(display_);
}

bool RawKeys::open(const char* display_name, Window window) {
  display_ = XOpenDisplay(display_name);
  if (!display_) return false;
  XSelectInput(display_, window, KeyPressMask);
  XFlush(display_);
  return true;
}

bool RawKeys::next(KeyAction& action) {
  // XPending never blocks here. Events other than key presses, and keys that raw_key() rejects,
  // are dropped.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress) continue;
    char text[8];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
    if (raw_key(keysym, length > 0, event.xkey.state, action)) return true;
  }
  return false;
}

}  // namespace window
