#pragma once
// A connection to the test's X server: finds the program's windows, reads their titles, sizes and
// pixels, and types and clicks into them with XTEST, as a person at the keyboard would. It works
// with or without a window manager: the windows it hands out are always the program's own (the
// client windows), never the frames a manager puts them in.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Size& size) {
    return out << size.width << " x " << size.height;
  }
};

struct Point {
  int x = 0;
  int y = 0;
};

// What a window's WM_NORMAL_HINTS say of its size.
struct SizeLimits {
  std::optional<Size> minimum;
  std::optional<Size> maximum;
  bool operator==(const SizeLimits&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const SizeLimits& limits) {
    out << "minimum ";
    limits.minimum ? out << *limits.minimum : out << "none";
    out << ", maximum ";
    return limits.maximum ? out << *limits.maximum : out << "none";
  }
};

// A window's WM_CLASS: the instance name and the class name.
struct WindowClass {
  std::string instance;
  std::string name;
  bool operator==(const WindowClass&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const WindowClass& names) {
    return out << '"' << names.instance << "\", \"" << names.name << '"';
  }
};

// A window's pixels as 0xRRGGBB, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class XClient {
 public:
  explicit XClient(const std::string& display_name);
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  ~XClient();

  // The mapped client windows titled `title`, in stacking order from the bottom (the oldest first
  // when nothing was raised; within a top-level window of the manager's, breadth first). A client
  // window is one that a window manager marked with WM_STATE, wherever its frame put it in the
  // tree; without a manager, a child of the root window.
  std::vector<Window> windows_titled(const std::string& title);
  // The first window titled `title`, waiting up to `timeout` for one; None when none came.
  Window wait_for_window(const std::string& title, std::chrono::milliseconds timeout);
  // Whether `window` still exists and is mapped.
  bool exists(Window window);
  std::string title(Window window);
  WindowClass window_class(Window window);
  SizeLimits size_limits(Window window);
  Size size(Window window);
  // Where the window's top left is on the screen.
  Point position(Window window);
  void move_to(Window window, int x, int y);
  void resize(Window window, int width, int height);
  // Tells `window` that it has `size` without changing it: a synthetic ConfigureNotify, as a
  // window manager that refuses a size sends with the size that was asked for.
  void claim_size(Window window, Size size);
  void focus(Window window);
  // The window that has the keyboard focus (None or PointerRoot when no window has it).
  Window focused();
  // Whether the keyboard focus is on `window` or on a window inside it, where keys reach it.
  bool has_focus(Window window);
  // Where the keyboard focus is, for a failure message: the focused window, with the title and
  // class of the nearest window that has one, itself or one around it ("on window 0x400030 titled
  // "xmessage", class "xmessage", "Xmessage""), so that a window that took the focus names itself.
  std::string where_focus_is();

  // Presses and releases `key` while the keys `held` are down.
  void tap(KeySym key, std::initializer_list<KeySym> held = {});
  // Presses (down) or releases keys in this order, all sent to the server in one batch.
  struct KeyEvent {
    KeySym key;
    bool down;
  };
  void send(std::initializer_list<KeyEvent> events);
  // Types printable ASCII text and '\r' (Enter), with Shift where a character needs it.
  void type(std::string_view text);
  // Clicks the left button at (x, y) of `window`.
  void click(Window window, int x, int y);
  // The close request as a window manager sends it: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void send_close_request(Window window);
  // A person's close through the window manager (its close button): a _NET_CLOSE_WINDOW request
  // to the root window when the running manager takes one; without one, `send_close_request`.
  void close(Window window);
  // What another program can do to a window: destroy it, or end the connection that made it.
  void destroy(Window window);
  void kill_client(Window window);
  // Opens a plain window of this connection's own, as another program would, titled `title`, at
  // (x, y) of the screen (a position and size that the user asked for, which stacking window
  // managers keep); a tiling manager puts it in a tile of its own.
  Window open_window(const std::string& title, Point at, Size size);

  // The window's pixels; nothing when it is gone or not wholly on the screen.
  std::optional<Image> grab(Window window);
  // The pixels of the top `height` rows of the window, likewise.
  std::optional<Image> grab_top(Window window, int height);

  // The running window manager as it names itself: the _NET_WM_NAME of the window that the root
  // window's _NET_SUPPORTING_WM_CHECK names; empty when there is none.
  std::string manager_name();
  // Whether a client holds SubstructureRedirect on the root window, as a window manager does.
  bool root_redirected();
  // Waits until the X server has answered every request sent so far.
  void round_trip();

 private:
  void key(KeySym keysym, bool down);
  bool sync_ok();  // flushes the requests; false when one of them failed
  // The children of `window`, bottom first; empty when it is gone.
  std::vector<Window> children(Window window);
  Window parent(Window window);
  // The value of the 32-bit property `name` of `window` (each item a long), empty when unset.
  std::vector<long> property(Window window, const char* name, Atom type);
  bool has_property(Window window, const char* name);
  // The client windows in the top-level window `top`, breadth first: `top` itself when it is one
  // or holds none. A manager that frames each window has one in each top-level window; one that
  // keeps its frames in windows of its own, such as notion, has them all in one.
  std::vector<Window> clients_in(Window top);
  // The EWMH hint `name` when the running window manager lists it in _NET_SUPPORTED.
  bool manager_supports(const char* name);

  Display* display_;
};

// What `look` returns over a connection of its own to `display_name`, made in a child process;
// nothing when the connection and `look` have not both finished within `deadline` (the child is
// killed then), or when either failed. A display that serves nobody but the client that holds it
// (XGrabServer) thus fails the look instead of blocking the test for good.
std::optional<std::string> look_from_outside(const std::string& display_name,
                                             std::chrono::milliseconds deadline,
                                             const std::function<std::string(XClient&)>& look);
// Whether a new client's connection and round trip to `display_name` are answered within
// `deadline`.
bool serves_new_clients(const std::string& display_name, std::chrono::milliseconds deadline);

}  // namespace e2e
