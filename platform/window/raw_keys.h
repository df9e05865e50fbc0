#pragma once
// A second X connection that receives the main window's key presses as well (X lets several
// clients select key events on one window). It supplies the keys that freeglut drops.
#include <X11/Xlib.h>

#include "keys.h"

namespace window {

class RawKeys {
 public:
  RawKeys() = default;
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;
  ~RawKeys();

  // Connects to `display_name` and selects the key presses of `window`; false on failure.
  bool open(const char* display_name, Window window);
  // Window thread: the next key press that arrived and that freeglut does not report; false when
  // there is none.
  bool next(KeyAction& action);

 private:
  Display* display_ = nullptr;
};

}  // namespace window
