#pragma once
// The main window: 640 x 400 and of that size only, titled "Untitled", of the class "Cardgame",
// showing the newest picture of the render loop as one OpenGL 1.1 texture (picture_place.h), and
// handing the key presses to the runtime in the order they were pressed. And the window thread's
// loop: it sleeps until freeglut's connection, its own connection (keys, exposures, boxes) or a
// wake-up (a picture, a posted box) has something for it.
#include <functional>
#include <vector>

#include "frame_exchange.h"
#include "message_boxes.h"
#include "runtime.h"
#include "wake_up.h"
#include "window_hints.h"
#include "x_connection.h"

namespace window {

class MainWindow {
 public:
  MainWindow(rt::Runtime& runtime, FrameExchange& frames, MessageBoxes& boxes, WakeUp& wake);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Opens the window. When there is no display or the display mode cannot be had, the process
  // ends with status 1 and a message on standard error.
  void open(const char* program);
  // Runs the window thread's loop until no window is left: the main window goes on a close
  // request (the program then ends), an open box stays until it is answered.
  void run();
  // Runs the loop until `done` returns true.
  void run_until(const std::function<bool()>& done);

 private:
  void start_gl();
  void step();
  void draw();
  void wait();
  void take_events();
  void apply(const KeyAction& action);
  void toggle_full_screen();
  void take_size(int width, int height);
  void close();

  static void on_display(void* self);
  static void on_reshape(int width, int height, void* self);
  static void on_close(void* self);

  rt::Runtime& runtime_;
  FrameExchange& frames_;
  MessageBoxes& boxes_;
  WakeUp& wake_;
  XConnection connection_;
  BoxOwner owner_;  // glut_window is 0 once the window is gone
  std::vector<Pixel> picture_;
  int width_ = kPictureWidth;  // the window's real size
  int height_ = kPictureHeight;
  // Passes of freeglut's loop still owed to work posted to it: no sleep before they ran. Its work
  // can queue more work for the pass after.
  int glut_passes_ = 0;
  // The window is drawn by the loop itself, not when freeglut sees fit: freeglut drops a redisplay
  // while it holds the window for not visible, and a picture or an exposure must never be lost.
  bool draw_owed_ = false;
  bool full_screen_wanted_ = false;  // since the last Alt+Enter
  SizeHints size_hints_ = SizeHints::fixed;
};

}  // namespace window
