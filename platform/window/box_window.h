#pragma once
// One message box: the title, the text lines and the buttons (Yes and No, Yes the default, or OK)
// in a window of its own, of a fixed size, centred over the main window and transient for it.
// Keyboard: Enter or Space presses the focused button, Tab, Shift+Tab and the arrow keys move the
// focus, Esc is OK in an OK box. Mouse: press and release on a button. A box asks for the keyboard
// focus when its window shows, takes it back should the main window get it while the box is open,
// and hands it back to the main window once answered. It does not go without an answer: the
// window manager's close answers an OK box and does nothing to a Yes/No box, and a box whose
// window another program destroyed opens again. Window thread only.
#include <future>
#include <string>
#include <vector>

#include "box_layout.h"
#include "host.h"
#include "picture.h"
#include "x_connection.h"

namespace window {

// The main window a box belongs to; glut_window 0 when it is gone.
struct BoxOwner {
  int glut_window = 0;
  unsigned long x_window = 0;  // the X window, 0 when it is gone
};

class BoxWindow {
 public:
  // A box that `answer` receives the button pressed of, once `show` has opened it. `owner` is the
  // main window's own record, which outlives the box and tells it when the main window has gone.
  BoxWindow(XConnection& connection, const std::string& title, const std::string& text,
            rt::BoxStyle style, std::promise<rt::BoxAnswer> answer, const BoxOwner& owner);
  BoxWindow(const BoxWindow&) = delete;
  BoxWindow& operator=(const BoxWindow&) = delete;

  // Opens the box's window.
  void show();
  // False once the box has been answered and its window closed.
  bool open() const { return open_; }
  unsigned long x_window() const { return x_window_; }
  // What the box's window got from the display.
  void handle(const BoxInput& input);
  // The main window has the focus while the box is open: asks for it again once the box has
  // shown (until then, showing asks for it).
  void take_back_focus();
  // The display is gone: answers BoxAnswer::failed unless answered already; touches no window.
  void fail();

 private:
  struct Button {
    const char* label;
    rt::BoxAnswer answer;
  };

  BoxFace face() const { return {layout_.width, layout_.height, pixels_}; }
  void draw();
  void press(int button);
  void move_focus(int step);
  void take_key(BoxInput::Key key);
  int button_at(int x, int y) const;

  XConnection& connection_;
  std::string title_;
  std::vector<std::string> lines_;
  std::vector<Button> buttons_;
  std::promise<rt::BoxAnswer> answer_;
  const BoxOwner& owner_;
  BoxLayout layout_{};
  std::vector<Pixel> pixels_;
  int focus_ = 0;     // the default button first
  int pressed_ = -1;  // the button the mouse went down on
  unsigned long x_window_ = 0;
  bool asked_focus_ = false;  // since the window was opened
  bool answered_ = false;
  bool open_ = true;
};

}  // namespace window
