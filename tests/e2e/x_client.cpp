/*
 * Wraps one Xlib connection for the tests. Errors from requests go to a process-wide counter
 * instead of ending the program, and most methods call sync_ok after their request, so a window
 * that went away meanwhile yields an empty or default result. Lookups walk the root's children and
 * descend breadth first to the windows marked with WM_STATE. Keys, motion and clicks are XTEST
 * fake events, and pixel grabs copy an XImage into an Image. look_from_outside runs a lookup over
 * a second connection in a child process under a deadline.
 */
#include "x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child_process.h"
#include "temp_folder.h"

namespace e2e {

namespace {

// The pause between searches in wait_for_window; a 1000 ms timeout makes at most about 200
// searches, fewer when each search takes time.
constexpr std::chrono::milliseconds kLookStep{5};
// Compared with an XImage's byte_order in grab_top to decide whether pixel bytes can be copied as
// they are.
constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Failed requests (on windows that went away meanwhile) are noted, not fatal.
int g_failed_requests = 0;
// Installed by the constructor as Xlib's error handler for the whole process, so every XClient in
// it shares the one counter; returning 0 lets Xlib carry on.
int note_failure(Display*, XErrorEvent*) {
  ++g_failed_requests;
  return 0;
}

}  // namespace

// Throws rather than keep a null display_, which every method uses.
XClient::XClient(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
  if (!display_) throw std::runtime_error("cannot connect to " + display_name);
  XSetErrorHandler(note_failure);
}

// When the connection closes, the server also destroys the windows this connection opened with
// open_window.
XClient::~XClient() { XCloseDisplay(display_); }

// XSync waits for the server's replies, so errors from requests still queued arrive through
// note_failure during the call and raise the count; errors handled before `before` was read are
// not counted.
bool XClient::sync_ok() {
  const int before = g_failed_requests;
  XSync(display_, False);
  return g_failed_requests == before;
}

// Top-level windows come bottom first in the root's stacking order; each is searched with
// clients_in, and exists drops the ones that are not viewable.
std::vector<Window> XClient::windows_titled(const std::string& title) {
  std::vector<Window> found;
  for (Window top : children(DefaultRootWindow(display_))) {
    for (Window client : clients_in(top)) {
      if (exists(client) && this->title(client) == title) found.push_back(client);
    }
  }
  return found;
}

std::vector<Window> XClient::children(Window window) {
  Window root, parent, *list = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  // XQueryTree returns zero for a window that is gone, and list can be null when there are no
  // children.
  if (XQueryTree(display_, window, &root, &parent, &list, &count) && list) {
    found.assign(list, list + count);
  }
  if (list) XFree(list);
  return found;
}

// Gives None for a window that is gone, which ends the upward walks in has_focus and
// where_focus_is.
Window XClient::parent(Window window) {
  Window root, parent = None, *list = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, window, &root, &parent, &list, &count)) parent = None;
  if (list) XFree(list);
  return parent;
}

std::vector<long> XClient::property(Window window, const char* name, Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Reads at most 1024 items from offset 0. Because `type` is passed as the wanted type, a
  // property of another type comes back without data, and the check below leaves values empty.
  const int status =
      XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False, type,
                         &actual_type, &format, &count, &left, &data);
  if (status == Success && actual_type == type && format == 32 && data) {
    const long* items = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as long
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool XClient::has_property(Window window, const char* name) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // A length of zero transfers none of the value, only its type; actual_type is None when the
  // property is unset.
  const int status =
      XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 0, False,
                         AnyPropertyType, &actual_type, &format, &count, &left, &data);
  if (data) XFree(data);
  return status == Success && actual_type != None;
}

std::vector<Window> XClient::clients_in(Window top) {
  // A top-level window that carries WM_STATE is taken as the client, and its children are not
  // searched.
  if (has_property(top, "WM_STATE")) return {top};
  std::vector<Window> clients;
  std::deque<Window> waiting{top};
  // A window with WM_STATE is taken and its children are not searched; any other window is queued.
  // A frame holding a decoration window and the client thus yields the client one level down.
  while (!waiting.empty()) {
    for (Window child : children(waiting.front())) {
      if (has_property(child, "WM_STATE")) {
        clients.push_back(child);
      } else {
        waiting.push_back(child);
      }
    }
    waiting.pop_front();
  }
  // Without a window manager no window has WM_STATE, so the top-level window itself is returned
  // and windows_titled filters it by title.
  if (clients.empty()) clients.push_back(top);
  return clients;
}

Window XClient::wait_for_window(const std::string& title, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The do-while searches at least once, even with a zero timeout.
  do {
    const std::vector<Window> found = windows_titled(title);
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(kLookStep);
  } while (std::chrono::steady_clock::now() < end);
  return None;
}

bool XClient::exists(Window window) {
  XWindowAttributes attributes;
  const Status status = XGetWindowAttributes(display_, window, &attributes);
  // sync_ok runs first, so a failed query is counted now; && reads map_state only when the query
  // succeeded. A mapped window inside an unmapped parent (IsUnviewable) counts as not existing.
  return sync_ok() && status && attributes.map_state == IsViewable;
}

std::string XClient::title(Window window) {
  char* name = nullptr;
  std::string title;
  // name is set only when WM_NAME exists; otherwise the title stays empty.
  if (XFetchName(display_, window, &name) && name) title = name;
  if (name) XFree(name);
  // Flushes so that an error for a vanished window is counted now rather than against a later
  // request; the result is not needed here.
  sync_ok();
  return title;
}

WindowClass XClient::window_class(Window window) {
  // Zero-initialised so that the frees below see null pointers when XGetClassHint fails.
  XClassHint names{};
  WindowClass found;
  if (XGetClassHint(display_, window, &names)) {
    if (names.res_name) found.instance = names.res_name;
    if (names.res_class) found.name = names.res_class;
  }
  if (names.res_name) XFree(names.res_name);
  if (names.res_class) XFree(names.res_class);
  sync_ok();
  return found;
}

SizeLimits XClient::size_limits(Window window) {
  XSizeHints hints{};
  long supplied = 0;
  SizeLimits limits;
  // Each limit is set only when its flag is present; hints that flag only PMinSize leave maximum
  // empty.
  if (XGetWMNormalHints(display_, window, &hints, &supplied)) {
    if (hints.flags & PMinSize) limits.minimum = Size{hints.min_width, hints.min_height};
    if (hints.flags & PMaxSize) limits.maximum = Size{hints.max_width, hints.max_height};
  }
  sync_ok();
  return limits;
}

Point XClient::position(Window window) {
  Point at;
  Window child = None;
  // Translating the window's (0, 0) into root coordinates gives its place on the screen, whatever
  // frames enclose it.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &at.x, &at.y, &child);
  sync_ok();
  return at;
}

Size XClient::size(Window window) {
  XWindowAttributes attributes{};
  // When the query fails the attributes stay zero, so a window that is gone has size 0 x 0.
  XGetWindowAttributes(display_, window, &attributes);
  sync_ok();
  return {attributes.width, attributes.height};
}

void XClient::move_to(Window window, int x, int y) {
  XMoveWindow(display_, window, x, y);
  sync_ok();
}

void XClient::resize(Window window, int width, int height) {
  XResizeWindow(display_, window, width, height);
  sync_ok();
}

void XClient::claim_size(Window window, Size size) {
  // The event carries the window's current position; only the width and height are the claimed
  // ones.
  const Point at = position(window);
  XEvent event{};
  event.xconfigure.type = ConfigureNotify;
  event.xconfigure.event = window;
  event.xconfigure.window = window;
  event.xconfigure.x = at.x;
  event.xconfigure.y = at.y;
  event.xconfigure.width = size.width;
  event.xconfigure.height = size.height;
  event.xconfigure.above = None;
  // The server marks the event as sent and delivers it to clients that selected StructureNotify on
  // the window; the window itself is not configured.
  XSendEvent(display_, window, False, StructureNotifyMask, &event);
  sync_ok();
}

void XClient::focus(Window window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  sync_ok();
}

Window XClient::focused() {
  Window focus = None;
  int revert_to = 0;
  XGetInputFocus(display_, &focus, &revert_to);
  return focus;
}

bool XClient::has_focus(Window window) {
  // Walks up from the focused window through its parents and stops at None, which a failed parent
  // query also gives, or at PointerRoot.
  for (Window inside = focused(); inside != None && inside != PointerRoot;
       inside = parent(inside)) {
    if (inside == window) return true;
  }
  return false;
}

std::string XClient::where_focus_is() {
  const Window focus = focused();
  const Window root = DefaultRootWindow(display_);
  if (focus == None) return "on no window";
  if (focus == PointerRoot) return "on the window under the pointer (PointerRoot)";
  if (focus == root) return "on the root window";
  std::ostringstream out;
  out << std::hex << "on window 0x" << focus;
  // Returns at the first window, starting with the focused one, that has a title or class;
  // reaching the root ends the walk without naming it.
  for (Window inside = focus; inside != None && inside != root; inside = parent(inside)) {
    const std::string name = title(inside);
    const WindowClass names = window_class(inside);
    if (name.empty() && names == WindowClass{}) continue;
    if (inside != focus) out << " in window 0x" << inside;
    out << " titled \"" << name << "\", class " << names;
    return out.str();
  }
  out << ", which is gone, or has no title or class nor a window around it that has one";
  return out.str();
}

void XClient::key(KeySym keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // XKeysymToKeycode gives 0 when no key in the current keyboard map produces the keysym.
  if (code == 0) throw std::runtime_error(std::string("no key for ") + XKeysymToString(keysym));
  // Not flushed here: callers flush the whole batch with sync_ok.
  XTestFakeKeyEvent(display_, code, down, CurrentTime);
}

void XClient::tap(KeySym keysym, std::initializer_list<KeySym> held) {
  // Modifiers go down in order before the key and come up in the same order after it.
  for (KeySym modifier : held) key(modifier, true);
  key(keysym, true);
  key(keysym, false);
  for (KeySym modifier : held) key(modifier, false);
  sync_ok();
}

void XClient::send(std::initializer_list<KeyEvent> events) {
  for (const KeyEvent& event : events) key(event.key, event.down);
  sync_ok();
}

void XClient::type(std::string_view text) {
  for (char character : text) {
    // For printable ASCII, X keysyms equal the character codes; '\r' is mapped to Return.
    const KeySym keysym = character == '\r' ? XK_Return : static_cast<KeySym>(character);
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // Compares the key's unshifted symbol (group 0, level 0) with the wanted one. 'A' sits on the
    // key whose level 0 is 'a', so Shift is held; '1' is level 0 of its key and is typed plainly.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
    if (shifted) {
      tap(keysym, {XK_Shift_L});
    } else {
      tap(keysym);
    }
  }
}

void XClient::click(Window window, int x, int y) {
  int root_x = 0, root_y = 0;
  Window child;
  // XTEST motion takes screen coordinates, so the point is first translated from the window to the
  // root.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &root_x, &root_y,
                        &child);
  // The pointer moves first so that the press lands at that point.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  sync_ok();
}

void XClient::send_close_request(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, the server delivers the event to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  sync_ok();
}

void XClient::close(Window window) {
  // When no running manager lists _NET_CLOSE_WINDOW, the window is asked directly instead.
  if (!manager_supports("_NET_CLOSE_WINDOW")) {
    send_close_request(window);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // the source: a pager, that is the person at the desktop
  // Sent to the root with the masks EWMH prescribes, so the manager that holds
  // SubstructureRedirect receives it.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  sync_ok();
}

void XClient::destroy(Window window) {
  XDestroyWindow(display_, window);
  sync_ok();
}

void XClient::kill_client(Window window) {
  XKillClient(display_, window);
  sync_ok();
}

Window XClient::open_window(const std::string& title, Point at, Size size) {
  const int screen = DefaultScreen(display_);
  const Window window = XCreateSimpleWindow(
      display_, DefaultRootWindow(display_), at.x, at.y, size.width, size.height, 0,
      BlackPixel(display_, screen), WhitePixel(display_, screen));
  XStoreName(display_, window, title.c_str());
  XSizeHints hints{};
  // USPosition and USSize mark the position and size as the user's request.
  hints.flags = USPosition | USSize;
  hints.x = at.x;
  hints.y = at.y;
  hints.width = size.width;
  hints.height = size.height;
  XSetWMNormalHints(display_, window, &hints);
  // The window is mapped only after its name and hints are set, so a manager sees them when the
  // window is mapped.
  XMapWindow(display_, window);
  sync_ok();
  return window;
}

std::optional<Image> XClient::grab(Window window) { return grab_top(window, size(window).height); }

std::optional<Image> XClient::grab_top(Window window, int height) {
  // The width is the window's own and the height is the caller's: grab_top(w, 20) on a 640 x 480
  // window reads 640 x 20.
  const Size extent{size(window).width, height};
  XImage* image =
      XGetImage(display_, window, 0, 0, extent.width, extent.height, AllPlanes, ZPixmap);
  // An error for the request arrives through the handler, so either a failed sync or a null image
  // means no grab.
  if (!sync_ok() || !image) {
    if (image) XDestroyImage(image);
    return std::nullopt;
  }
  Image grabbed{extent.width, extent.height, {}};
  grabbed.pixels.reserve(static_cast<std::size_t>(extent.width) * extent.height);
  // 32-bit pixels in this machine's byte order are read straight from the data (the usual case,
  // and XGetPixel per pixel costs a call each); anything else through XGetPixel.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == kHostByteOrder;
  for (int y = 0; y < extent.height; ++y) {
    // Rows may be padded, so each row starts at y times bytes_per_line, not y times the width
    // times 4.
    const char* line = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < extent.width; ++x) {
      uint32_t pixel = 0;
      if (direct) {
        std::memcpy(&pixel, line + 4 * static_cast<std::ptrdiff_t>(x), sizeof pixel);
      } else {
        pixel = static_cast<uint32_t>(XGetPixel(image, x, y));
      }
      // Keeps the low 24 bits, the 0xRRGGBB form that Image holds.
      grabbed.pixels.push_back(pixel & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return grabbed;
}

std::string XClient::manager_name() {
  // Empty when no manager has set the check hint.
  const std::vector<long> check =
      property(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return "";
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::string name;
  const int status = XGetWindowProperty(display_, static_cast<Window>(check.front()),
                                        XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
                                        False, XInternAtom(display_, "UTF8_STRING", False),
                                        &actual_type, &format, &count, &left, &data);
  // The value is taken as count bytes, with no terminator needed.
  if (status == Success && format == 8 && data) name.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return name;
}

bool XClient::manager_supports(const char* name) {
  // When no manager names itself, the answer is false and _NET_SUPPORTED is not read.
  if (manager_name().empty()) return false;
  const std::vector<long> supported =
      property(DefaultRootWindow(display_), "_NET_SUPPORTED", XA_ATOM);
  // Compared as long because property hands each 32-bit item as a long.
  return std::ranges::find(supported, static_cast<long>(XInternAtom(display_, name, False))) !=
         supported.end();
}

bool XClient::root_redirected() {
  XWindowAttributes attributes{};
  // all_event_masks joins every client's selections on the root, so this sees the manager's
  // SubstructureRedirect although this connection never selected it.
  return XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes) &&
         (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

void XClient::round_trip() { XSync(display_, False); }

std::optional<std::string> look_from_outside(const std::string& display_name,
                                             std::chrono::milliseconds deadline,
                                             const std::function<std::string(XClient&)>& look) {
  // The child's working folder, removed when the function returns.
  const test::TempFolder folder;  // where the child runs
  const test::ChildRun run = test::run_in_child(
      folder.path(), test::User::self,
      [&] {
        // The connection is opened in the child, so a server that stops answering blocks the
        // child, which is killed at the deadline, rather than the test.
        XClient own(display_name);
        return look(own);
      },
      {}, deadline);
  // The child's output carries what look returned; any other ending, such as the deadline, gives
  // nothing.
  if (run.end != test::ChildEnd::done) return std::nullopt;
  return run.output;
}

bool serves_new_clients(const std::string& display_name, std::chrono::milliseconds deadline) {
  return look_from_outside(display_name, deadline,
                           [](XClient& x) {
                             // A round trip proves the server answered a brand-new client; the
                             // empty string is all that is reported.
                             x.round_trip();
                             return std::string();
                           })
      .has_value();
}

}  // namespace e2e
