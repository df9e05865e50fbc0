#include "x_connection.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "window_hints.h"

namespace window {

namespace {

// The atoms a box window needs, interned in one round trip.
enum AtomName {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmWindowType,
  kNetWmWindowTypeDialog,
  kNetWmState,
  kNetWmStateModal,
  kNetWmStateAbove,
  kNetActiveWindow,
  kNetSupported,
  kAtomCount
};
const std::array<const char*, kAtomCount> kAtomNames = {
    "WM_PROTOCOLS",   "WM_DELETE_WINDOW",    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_STATE",  "_NET_WM_STATE_MODAL", "_NET_WM_STATE_ABOVE", "_NET_ACTIVE_WINDOW",
    "_NET_SUPPORTED",
};

constexpr long kBoxEvents =
    KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | VisibilityChangeMask;
constexpr long kFromAnApplication = 1;  // the source of a _NET_ACTIVE_WINDOW request

// `pixel` in the pixel format of a TrueColor visual.
unsigned long x_pixel(Pixel pixel, const Visual& visual) {
  const auto channel = [pixel](int byte, unsigned long mask) {
    const unsigned long value = pixel >> (8 * byte) & 0xFF;  // red, green, blue in memory order
    const int bits = std::min(__builtin_popcountl(mask), 8);
    return (value >> (8 - bits)) << __builtin_ctzl(mask);
  };
  return channel(0, visual.red_mask) | channel(1, visual.green_mask) | channel(2, visual.blue_mask);
}

BoxInput::Key box_key(KeySym keysym) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return BoxInput::Key::enter;
    case XK_space: return BoxInput::Key::space;
    case XK_Tab: return BoxInput::Key::tab;
    case XK_ISO_Left_Tab: return BoxInput::Key::back_tab;
    case XK_Left:
    case XK_KP_Left: return BoxInput::Key::left;
    case XK_Right:
    case XK_KP_Right: return BoxInput::Key::right;
    case XK_Up:
    case XK_KP_Up: return BoxInput::Key::up;
    case XK_Down:
    case XK_KP_Down: return BoxInput::Key::down;
    case XK_Escape: return BoxInput::Key::escape;
  }
  return BoxInput::Key::other;
}

}  // namespace

struct XConnection::Connections {
  Display* glut = nullptr;  // freeglut's
  Display* own = nullptr;
  Window main = None;
  std::array<Atom, kAtomCount> atoms{};
  Time last_input = CurrentTime;  // of the newest key or button press seen
  std::vector<Window> boxes;      // the box windows made and not closed
  // The window that a box closed with the keyboard focus handed it back to, until that window
  // has had it or another box opens.
  Window hand_back_to = None;

  Window root() const { return DefaultRootWindow(own); }
  Pixmap pixmap_of(const BoxFace& face) const;
  bool manager_takes_focus_requests() const;
  Window focused() const;  // the window that has the keyboard focus
  bool focus_is_ours() const;
  void set_focus(Window window) const;
  bool fell_to_no_window(const XEvent& x_event) const;
  bool wanted(const XEvent& x_event) const;
  void translate(const XEvent& x_event, WindowEvent& event);
};

// A pixmap of the root's depth holding `face`; None when there is no memory for it.
Pixmap XConnection::Connections::pixmap_of(const BoxFace& face) const {
  const int screen = DefaultScreen(own);
  Visual* visual = DefaultVisual(own, screen);
  const int depth = DefaultDepth(own, screen);
  XImage* image =
      XCreateImage(own, visual, depth, ZPixmap, 0, nullptr, face.width, face.height, 32, 0);
  if (!image) return None;
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * face.height));
  if (!image->data) {
    XDestroyImage(image);
    return None;
  }
  for (int y = 0; y < face.height; ++y) {
    for (int x = 0; x < face.width; ++x) {
      XPutPixel(image, x, y, x_pixel(face.pixels[y * face.width + x], *visual));
    }
  }
  const Pixmap pixmap = XCreatePixmap(own, root(), face.width, face.height, depth);
  const GC gc = XCreateGC(own, pixmap, 0, nullptr);
  XPutImage(own, pixmap, gc, image, 0, 0, 0, 0, face.width, face.height);
  XFreeGC(own, gc);
  XDestroyImage(image);
  return pixmap;
}

// A window manager runs (someone redirects the root's children) and says it takes
// _NET_ACTIVE_WINDOW requests.
bool XConnection::Connections::manager_takes_focus_requests() const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(own, root(), &attributes) ||
      !(attributes.all_event_masks & SubstructureRedirectMask)) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(own, root(), atoms[kNetSupported], 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &left, &data) != Success) {
    return false;
  }
  bool takes = false;
  if (data && type == XA_ATOM && format == 32) {
    const Atom* supported = reinterpret_cast<const Atom*>(data);
    takes = std::find(supported, supported + count, atoms[kNetActiveWindow]) != supported + count;
  }
  if (data) XFree(data);
  return takes;
}

Window XConnection::Connections::focused() const {
  Window window = None;
  int revert_to = 0;
  XGetInputFocus(own, &window, &revert_to);
  return window;
}

// The keyboard focus is on the main window or on a box.
bool XConnection::Connections::focus_is_ours() const {
  const Window window = focused();
  return window == main || std::ranges::find(boxes, window) != boxes.end();
}

// The keyboard focus is on no window at all now: the window that had it went, and so did the
// window it fell back to. This is how it falls from a box that goes with it under a manager that
// frames the box: to the frame, and to no window once the manager removes the frame.
bool XConnection::Connections::fell_to_no_window(const XEvent& x_event) const {
  return x_event.type == FocusIn && x_event.xfocus.window == root() &&
         x_event.xfocus.detail == NotifyDetailNone;
}

// Of the main window its key presses, the last of a row of exposures, its real size, the focus
// coming to it and its destruction (nothing else is selected there); of a box window its key
// presses, the left button, the close request, when it shows and when it is gone.
//
// A window manager tells a window where it is on the screen with a synthetic ConfigureNotify, and
// some put a size there that the window does not have (the size that was asked for and refused):
// only the server's own ConfigureNotify tells the size. The focus counts when it comes by a focus
// change or with a grab held, not when it only passes through or follows the pointer.
bool XConnection::Connections::wanted(const XEvent& x_event) const {
  switch (x_event.type) {
    case KeyPress:
    case VisibilityNotify: return true;
    case Expose: return x_event.xexpose.count == 0;
    case ConfigureNotify:
      return x_event.xconfigure.window == main && !x_event.xconfigure.send_event;
    case FocusIn:
      return x_event.xfocus.window == main &&
             (x_event.xfocus.mode == NotifyNormal || x_event.xfocus.mode == NotifyWhileGrabbed) &&
             x_event.xfocus.detail != NotifyPointer && x_event.xfocus.detail != NotifyInferior;
    case ButtonPress:
    case ButtonRelease: return x_event.xbutton.button == Button1;
    case ClientMessage:
      return x_event.xclient.message_type == atoms[kWmProtocols] &&
             static_cast<Atom>(x_event.xclient.data.l[0]) == atoms[kWmDeleteWindow];
    case DestroyNotify: return x_event.xdestroywindow.window == x_event.xdestroywindow.event;
  }
  return false;
}

void XConnection::Connections::translate(const XEvent& x_event, WindowEvent& event) {
  const Window window = x_event.xany.window;
  event = {};
  event.kind = window == main ? WindowEvent::Kind::key : WindowEvent::Kind::box;
  event.window = window;
  switch (x_event.type) {
    case KeyPress: {
      last_input = x_event.xkey.time;
      char text[8];
      KeySym keysym = NoSymbol;
      XKeyEvent key = x_event.xkey;
      const int length = XLookupString(&key, text, sizeof text, &keysym, nullptr);
      if (window == main) {
        const int character = length > 0 ? static_cast<unsigned char>(text[0]) : kNoText;
        event.action = key_action(keysym, character, x_event.xkey.state);
      } else {
        event.input = {BoxInput::Kind::key, box_key(keysym)};
      }
      return;
    }
    case ButtonPress:
    case ButtonRelease:
      if (x_event.type == ButtonPress) last_input = x_event.xbutton.time;
      event.input.kind =
          x_event.type == ButtonPress ? BoxInput::Kind::button_down : BoxInput::Kind::button_up;
      event.input.x = x_event.xbutton.x;
      event.input.y = x_event.xbutton.y;
      return;
    case ClientMessage: event.input.kind = BoxInput::Kind::close_request; return;
    case Expose: event.kind = WindowEvent::Kind::exposed; return;
    case ConfigureNotify:
      event.kind = WindowEvent::Kind::resized;
      event.width = x_event.xconfigure.width;
      event.height = x_event.xconfigure.height;
      return;
    case FocusIn:
      if (window == hand_back_to) hand_back_to = None;
      event.kind = WindowEvent::Kind::focused;
      return;
    case VisibilityNotify: event.input.kind = BoxInput::Kind::shown; return;
    case DestroyNotify:
      std::erase(boxes, window);
      if (window == main) event.kind = WindowEvent::Kind::window_destroyed;
      event.input.kind = BoxInput::Kind::destroyed;
      return;
  }
}

void XConnection::Connections::set_focus(Window window) const {
  // A window that is not viewable (yet) refuses it; that error is passed over (x_errors.h).
  XSetInputFocus(own, window, RevertToParent, CurrentTime);
}

XConnection::XConnection() : connections_(std::make_unique<Connections>()) {}

XConnection::~XConnection() {
  if (connections_->own) XCloseDisplay(connections_->own);
}

bool XConnection::open(unsigned long main_window) {
  Connections& c = *connections_;
  c.glut = glXGetCurrentDisplay();
  c.own = XOpenDisplay(XDisplayString(c.glut));
  if (!c.own) return false;
  c.main = main_window;
  XInternAtoms(c.own, const_cast<char**>(kAtomNames.data()), kAtomCount, False, c.atoms.data());
  XSelectInput(c.own, main_window,
               KeyPressMask | ExposureMask | StructureNotifyMask | FocusChangeMask);
  XSelectInput(c.own, c.root(), FocusChangeMask);  // to see the focus fall to no window
  XFlush(c.own);
  return true;
}

void XConnection::main_size(int& width, int& height) {
  Window root = None;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(connections_->own, connections_->main, &root, &x, &y, &w, &h, &border, &depth))
    return;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

bool XConnection::next(WindowEvent& event) {
  Connections& c = *connections_;
  while (XPending(c.own) > 0) {
    XEvent x_event;
    XNextEvent(c.own, &x_event);
    if (c.fell_to_no_window(x_event) && c.hand_back_to != None) {
      // The manager's own hand-back may come with a time older than the program's last focus
      // change, which the server ignores: the keys would reach nothing. The program hands it on
      // itself, as it may among its own windows.
      c.set_focus(std::exchange(c.hand_back_to, None));
      XFlush(c.own);
      continue;
    }
    if (c.wanted(x_event)) {
      c.translate(x_event, event);
      return true;
    }
  }
  return false;
}

bool XConnection::queued() {
  return XPending(connections_->glut) > 0 || XPending(connections_->own) > 0;
}

int XConnection::glut_fd() const { return ConnectionNumber(connections_->glut); }
int XConnection::own_fd() const { return ConnectionNumber(connections_->own); }

unsigned long XConnection::open_box(const std::string& title, const BoxFace& face,
                                    unsigned long owner) {
  Connections& c = *connections_;
  Display* display = c.own;
  const int screen = DefaultScreen(display);
  int x = (DisplayWidth(display, screen) - face.width) / 2;
  int y = (DisplayHeight(display, screen) - face.height) / 2;
  XWindowAttributes owner_attributes;
  Window child = None;
  int owner_x = 0, owner_y = 0;
  if (owner != None && XGetWindowAttributes(display, owner, &owner_attributes) &&
      XTranslateCoordinates(display, owner, c.root(), 0, 0, &owner_x, &owner_y, &child)) {
    x = owner_x + (owner_attributes.width - face.width) / 2;
    y = owner_y + (owner_attributes.height - face.height) / 2;
  }
  x = std::max(x, 0);
  y = std::max(y, 0);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = c.pixmap_of(face);
  attributes.border_pixel = 0;
  attributes.event_mask = kBoxEvents;
  const Window box = XCreateWindow(display, c.root(), x, y, face.width, face.height, 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
  if (attributes.background_pixmap != None) XFreePixmap(display, attributes.background_pixmap);
  c.boxes.push_back(box);
  c.hand_back_to = None;

  XStoreName(display, box, title.c_str());
  set_window_class(display, box);
  XSizeHints size{};
  size.flags = USPosition | PPosition | PMinSize | PMaxSize;
  size.x = x;
  size.y = y;
  size.min_width = size.max_width = face.width;
  size.min_height = size.max_height = face.height;
  XSetWMNormalHints(display, box, &size);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, box, &hints);
  if (owner != None) XSetTransientForHint(display, box, owner);
  XSetWMProtocols(display, box, &c.atoms[kWmDeleteWindow], 1);
  // A dialog that keeps above the other windows and holds its owner while it is open.
  const Atom type = c.atoms[kNetWmWindowTypeDialog];
  XChangeProperty(display, box, c.atoms[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const std::array<Atom, 2> state = {c.atoms[kNetWmStateModal], c.atoms[kNetWmStateAbove]};
  XChangeProperty(display, box, c.atoms[kNetWmState], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state.data()), state.size());
  // Without a window manager the window is on the screen once mapped: it has the focus from then
  // on. A window manager maps it later, and is asked when it shows.
  const bool manager = c.manager_takes_focus_requests();
  XMapWindow(display, box);
  if (!manager) XSetInputFocus(display, box, RevertToParent, CurrentTime);
  XFlush(display);
  return box;
}

void XConnection::show_face(unsigned long box, const BoxFace& face) {
  Display* display = connections_->own;
  const Pixmap pixmap = connections_->pixmap_of(face);
  if (pixmap == None) return;
  XSetWindowBackgroundPixmap(display, box, pixmap);
  XClearWindow(display, box);
  XFreePixmap(display, pixmap);  // the window keeps it while it is the background
  XFlush(display);
}

void XConnection::close_box(unsigned long box, unsigned long next) {
  Connections& c = *connections_;
  c.hand_back_to = next != None && c.focused() == box ? next : None;
  std::erase(c.boxes, box);
  XDestroyWindow(c.own, box);
  XFlush(c.own);
  if (next != None) focus(next);
}

void XConnection::focus(unsigned long window) {
  Connections& c = *connections_;
  if (c.manager_takes_focus_requests() && !c.focus_is_ours()) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = c.atoms[kNetActiveWindow];
    request.xclient.format = 32;
    request.xclient.data.l[0] = kFromAnApplication;
    request.xclient.data.l[1] = static_cast<long>(c.last_input);
    request.xclient.data.l[2] = static_cast<long>(c.main);
    XSendEvent(c.own, c.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  } else {
    c.set_focus(window);
  }
  XFlush(c.own);
}

}  // namespace window
