#pragma once
// The window front's own connection to the display, beside freeglut's. It selects the main
// window's key presses, its exposures, its size, its keyboard focus and its destruction (X lets
// several clients select them on one window) and the focus falling to no window, makes the message
// boxes' windows and reads everything that happens to them, all in the order the server sent it. A
// box window is a plain X window whose face is its background, which the server paints from the
// moment the window is mapped; nothing waits for it to be mapped, so a window manager maps it
// whenever it likes. Window thread only.
#include <memory>
#include <string>
#include <vector>

#include "keys.h"
#include "picture.h"

namespace window {

// What a box window got from the display.
struct BoxInput {
  enum class Kind {
    key,            // a key press
    button_down,    // the left button, at (x, y) of the window
    button_up,      //
    close_request,  // the window manager's close (WM_DELETE_WINDOW)
    shown,          // the window became viewable, the first time or again
    destroyed       // the window is gone (another program may have destroyed it)
  };
  enum class Key { other, enter, space, tab, back_tab, left, right, up, down, escape };
  Kind kind = Kind::key;
  Key key = Key::other;  // for Kind::key
  int x = 0;             // for the buttons
  int y = 0;
};

struct WindowEvent {
  enum class Kind { key, exposed, resized, focused, window_destroyed, box };
  Kind kind = Kind::key;
  KeyAction action{};        // for Kind::key: a key press of the main window
                             // Kind::exposed: the main window's picture must be drawn again
                             // Kind::focused: the main window got the keyboard focus
  int width = 0;             // for Kind::resized: the main window's real size now
  int height = 0;            //
  unsigned long window = 0;  // for Kind::box: the box window
  BoxInput input{};          // for Kind::box
};

// The picture of a box window: its size and its pixels, row by row from the top.
struct BoxFace {
  int width;
  int height;
  const std::vector<Pixel>& pixels;
};

class XConnection {
 public:
  XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection();

  // Connects to the display of the current GLUT window and selects the events of `main_window`;
  // false on failure.
  bool open(unsigned long main_window);
  // The main window's real size now, as the server answers; every change after `open` comes as a
  // WindowEvent::Kind::resized.
  void main_size(int& width, int& height);
  // The next event that arrived; false when there is none.
  bool next(WindowEvent& event);
  // Flushes both connections: true when freeglut or this connection already holds queued events,
  // which a wait on the descriptors would not see.
  bool queued();
  int glut_fd() const;
  int own_fd() const;

  // A new box window titled `title` of the program's class showing `face`, of a fixed size, centred
  // over `owner` (the main window; 0: on the screen) and transient for it, mapped at once; without
  // a window manager it has the keyboard focus as it maps. Returns the window.
  unsigned long open_box(const std::string& title, const BoxFace& face, unsigned long owner);
  // Shows `face` in the box window from now on.
  void show_face(unsigned long box, const BoxFace& face);
  // Closes the box window and gives `next` (a window of the program's; 0: none) the keyboard
  // focus as `focus` does. The focus of a box that goes with it falls back to the window around
  // it, a manager's frame, and to no window at all once the manager removes the frame too; should
  // it fall that far before `next` has had it, the program gives it to `next` itself.
  void close_box(unsigned long box, unsigned long next);
  // Gives `window` (the main window or a box) the keyboard focus. While the focus is on one of the
  // program's windows, the program moves it itself, as a client may among its own windows: a
  // manager may apply its requests in another order than they were sent, or drop one that comes
  // while it moves the focus itself. Otherwise it asks the window manager when one that takes
  // such requests runs, and sets it when none runs.
  void focus(unsigned long window);

 private:
  struct Connections;
  std::unique_ptr<Connections> connections_;
};

}  // namespace window
