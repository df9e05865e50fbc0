#pragma once
// What the program's windows tell the window manager before it first sees them: their class
// (WM_CLASS "cardgame", "Cardgame", by which taskbars, docks and window rules name them) and the
// main window's size (WM_NORMAL_HINTS). The main window has the picture's size and no other, so a
// tiling manager floats it at that size; while it is full screen only its minimum stands, since
// some managers refuse full screen to a window whose minimum and maximum are equal.
struct _XDisplay;

namespace window {

enum class SizeHints { fixed, full_screen };

void set_window_class(_XDisplay* display, unsigned long window);
void set_size_hints(_XDisplay* display, unsigned long window, SizeHints hints);

// freeglut maps its window inside glutCreateWindow, before the caller has the window, and a
// tiling manager decides when it maps a window whether the window floats. While an object of this
// class lives, the next window that the process maps gets its class and fixed size hints at once
// before the map request. Window thread only.
class HintsOnNextMap {
 public:
  HintsOnNextMap();
  HintsOnNextMap(const HintsOnNextMap&) = delete;
  HintsOnNextMap& operator=(const HintsOnNextMap&) = delete;
  ~HintsOnNextMap();
};

}  // namespace window
