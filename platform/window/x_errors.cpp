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

constexpr auto kGameThreadBound = 5s;

// The handlers' context: Xlib's handlers take none.
rt::Runtime* handled_runtime = nullptr;
MessageBoxes* handled_boxes = nullptr;
int glx_errors = -1;  // the GLX extension's first error code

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

[[noreturn]] void end_without_the_display() {
  handled_runtime->lose_front(1);
  handled_boxes->fail_all();
  handled_runtime->stop_and_end(kGameThreadBound);
  for (;;) pause();  // only a test host returns
}

// Says what failed, as Xlib's own handler would.
int on_error(Display* display, XErrorEvent* error) {
  if (about_a_gone_window(*error)) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr,
               "cardgame: X Error of failed request: %s\n"
               "  Major opcode of failed request: %d\n"
               "  Minor opcode of failed request: %d\n"
               "  Resource id in failed request: 0x%lx\n"
               "  Serial number of failed request: %lu\n",
               text, error->request_code, error->minor_code, error->resourceid, error->serial);
  end_without_the_display();
}

// Xlib ends the process when this returns, so it does not.
int on_lost_display(Display*) {
  std::fputs("cardgame: the connection to the display is lost\n", stderr);
  end_without_the_display();
}

}  // namespace

void install_x_error_handlers(rt::Runtime& runtime, MessageBoxes& boxes) {
  handled_runtime = &runtime;
  handled_boxes = &boxes;
  int glx_events = 0;
  if (!glXQueryExtension(glXGetCurrentDisplay(), &glx_errors, &glx_events)) glx_errors = -1;
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_lost_display);
}

}  // namespace window
