#pragma once
// One message box: a small top-level GLUT window with the title, the text lines and the buttons
// (Yes and No, Yes the default, or OK), transient for the main window. Keyboard: Enter or Space
// presses the focused button, Tab and the arrow keys move the focus, Esc is OK in an OK box.
// Mouse: press and release on a button. A box takes the keyboard focus once it is on the screen
// and hands it back to the main window when it goes; the X server shows its face from the moment
// it is mapped. Window thread only.
#include <future>
#include <string>
#include <vector>

#include "box_layout.h"
#include "host.h"
#include "picture.h"

namespace window {

// The main window a box belongs to; glut_window 0 when it is gone.
struct BoxOwner {
  int glut_window = 0;
  unsigned long x_window = 0;  // the X window, 0 when it is gone
};

class BoxWindow {
 public:
  // Opens the box; `answer` receives the button pressed. `owner` is the main window's own record,
  // which outlives the box and tells it when the main window has gone.
  BoxWindow(const std::string& title, const std::string& text, rt::BoxStyle style,
            std::promise<rt::BoxAnswer> answer, const BoxOwner& owner);
  BoxWindow(const BoxWindow&) = delete;
  BoxWindow& operator=(const BoxWindow&) = delete;

  // False once the box has been answered and its window destroyed.
  bool open() const { return open_; }
  // The display is gone: answers BoxAnswer::failed unless answered already; touches no window.
  void fail();

 private:
  struct Button {
    const char* label;
    rt::BoxAnswer answer;
  };

  void open_window();
  void draw();
  void show_face_at_once();
  void press(int button);
  void move_focus(int step);
  int button_at(int x, int y) const;

  static void on_display(void* box);
  static void on_key(unsigned char key, int x, int y, void* box);
  static void on_special(int key, int x, int y, void* box);
  static void on_mouse(int button, int state, int x, int y, void* box);
  static void on_close(void* box);
  static void on_status(int state, void* box);

  std::string title_;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  std::promise<rt::BoxAnswer> answer_;
  const BoxOwner& owner_;
  BoxLayout layout_{};
  std::vector<Pixel> pixels_;
  int focus_ = 0;     // the default button first
  int pressed_ = -1;  // the button the mouse went down on
  int window_ = 0;
  unsigned long x_window_ = 0;
  bool focused_ = false;  // asked for the keyboard focus since the window is on the screen
  bool answered_ = false;
  bool open_ = true;
};

}  // namespace window
