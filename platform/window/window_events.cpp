/*
 * Opens a second connection to the display that freeglut uses and selects the main window's key
 * presses and structure changes on it. next() turns what arrives into Event values, and queued()
 * and the two descriptors let the window thread wait on both connections.
 */
#include "window_events.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window {

struct WindowEvents::Connections {
  Display* glut = nullptr;  // freeglut's
  Display* own = nullptr;
  Window window = None;
};

WindowEvents::WindowEvents() : connections_(std::make_unique<Connections>()) {}

WindowEvents::~WindowEvents() {
  if (connections_->own) XCloseDisplay(connections_->own);
}

bool WindowEvents::open(unsigned long window) {
  Connections& c = *connections_;
  // Needs a current GLX context, so open() must run after freeglut has made the main window
  // current.
  c.glut = glXGetCurrentDisplay();
  c.own = XOpenDisplay(XDisplayString(c.glut));
  if (!c.own) return false;
  c.window = window;
  // StructureNotifyMask brings the DestroyNotify that next() reports; its other structure events
  // are skipped.
  XSelectInput(c.own, window, KeyPressMask | StructureNotifyMask);
  XFlush(c.own);
  return true;
}

bool WindowEvents::next(Event& event) {
  Connections& c = *connections_;
  while (XPending(c.own) > 0) {
    XEvent x_event;
    XNextEvent(c.own, &x_event);
    if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == c.window) {
      event = {Event::Kind::window_destroyed, {}};
      return true;
    }
    if (x_event.type != KeyPress) continue;
    char text[8];
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&x_event.xkey, text, sizeof text, &keysym, nullptr);
    // Takes the first byte of the text as unsigned, so bytes 0x80 and above do not turn negative;
    // kNoText when the key gives no text.
    const int character = length > 0 ? static_cast<unsigned char>(text[0]) : kNoText;
    event = {Event::Kind::key, key_action(keysym, character, x_event.xkey.state)};
    return true;
  }
  return false;
}

bool WindowEvents::queued() {
  // XPending flushes its connection and counts events already read into the queue, which a
  // select() on the descriptor would miss.
  return XPending(connections_->glut) > 0 || XPending(connections_->own) > 0;
}

int WindowEvents::glut_fd() const { return ConnectionNumber(connections_->glut); }
int WindowEvents::own_fd() const { return ConnectionNumber(connections_->own); }

}  // namespace window
