#include "x_errors.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "message_boxes.h"
#include "runtime.h"

namespace window {

namespace {

using namespace std::chrono_literals;

constexpr auto kGameThreadBound = 5s;  // a slowed insertion block still finishes its writes

// The handlers' context: Xlib's handlers take none.
rt::Runtime* handled_runtime = nullptr;
MessageBoxes* handled_boxes = nullptr;
XErrorHandler xlib_error_handler = nullptr;  // prints the error and ends the process
int glx_errors = -1;                         // the GLX extension's first error code

// GLX error codes, counted from the extension's first one, for a drawable or window that is gone.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadWindow = 12;

bool about_a_gone_window(const XErrorEvent& error) {
  switch (error.error_code) {
    case BadWindow:
    case BadDrawable: return true;
    case BadMatch: return error.request_code == X_SetInputFocus;  // a window no longer viewable
  }
  if (glx_errors < 0) return false;
  const int glx_error = error.error_code - glx_errors;
  return glx_error == kGlxBadDrawable || glx_error == kGlxBadCurrentWindow ||
         glx_error == kGlxBadWindow;
}

int on_error(Display* display, XErrorEvent* error) {
  if (about_a_gone_window(*error)) return 0;
  return xlib_error_handler(display, error);
}

// Xlib ends the process when this returns, so it does not.
int on_lost_display(Display*) {
  std::fputs("cardgame: the connection to the display is lost\n", stderr);
  handled_boxes->fail_all();
  handled_runtime->stop_and_end(kGameThreadBound, 1);
  for (;;) pause();  // only a test host returns
}

}  // namespace

void install_x_error_handlers(rt::Runtime& runtime, MessageBoxes& boxes) {
  handled_runtime = &runtime;
  handled_boxes = &boxes;
  int glx_events = 0;
  if (!glXQueryExtension(glXGetCurrentDisplay(), &glx_errors, &glx_events)) glx_errors = -1;
  xlib_error_handler = XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_lost_display);
}

}  // namespace window
