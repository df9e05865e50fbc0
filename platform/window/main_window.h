#pragma once
// The main window: 640 x 400, titled "Untitled", showing the newest picture of the render loop as
// one OpenGL 1.1 texture drawn 1:1, and handing the key presses to the runtime. Window thread.
#include <vector>

#include "frame_exchange.h"
#include "message_boxes.h"
#include "raw_keys.h"
#include "runtime.h"

namespace window {

class MainWindow {
 public:
  MainWindow(rt::Runtime& runtime, FrameExchange& frames, MessageBoxes& boxes);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Opens the window. When there is no display or the display mode cannot be had, the process
  // ends with status 1 and a message on standard error.
  void open(const char* program);
  // Runs the event loop until no window is left: the main window goes on a close request (the
  // program then ends), an open box stays until it is answered.
  void run();

 private:
  void start_gl();
  void tick();
  void apply(const KeyAction& action);

  static void on_display(void* self);
  static void on_reshape(int width, int height, void* self);
  static void on_key(unsigned char key, int x, int y, void* self);
  static void on_special(int key, int x, int y, void* self);
  static void on_close(void* self);
  static void on_timer(int value, void* self);

  rt::Runtime& runtime_;
  FrameExchange& frames_;
  MessageBoxes& boxes_;
  RawKeys raw_keys_;
  BoxOwner owner_;  // glut_window is 0 once the window is gone
  std::vector<Pixel> picture_;
  int width_ = kPictureWidth;
  int height_ = kPictureHeight;
};

}  // namespace window
