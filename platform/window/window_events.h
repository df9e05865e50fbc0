#pragma once
// What the window thread takes from the display besides freeglut's own events: a second X
// connection that selects the main window's key presses (X lets several clients select key
// events on one window) and its destruction. Every key press of the main window comes from here,
// in the order the server sent them. Window thread only.
#include <memory>

#include "keys.h"

namespace window {

class WindowEvents {
 public:
  struct Event {
    enum class Kind { key, window_destroyed };
    Kind kind;
    KeyAction action;  // for Kind::key
  };

  WindowEvents();
  WindowEvents(const WindowEvents&) = delete;
  WindowEvents& operator=(const WindowEvents&) = delete;
  ~WindowEvents();

  // Connects to the display of the current GLUT window and selects the events of `window`, the
  // main window; false on failure.
  bool open(unsigned long window);
  // The next event that arrived; false when there is none.
  bool next(Event& event);
  // Flushes both connections: true when freeglut or this connection already holds queued events,
  // which a wait on the descriptors would not see.
  bool queued();
  int glut_fd() const;
  int own_fd() const;

 private:
  struct Connections;
  std::unique_ptr<Connections> connections_;
};

}  // namespace window
