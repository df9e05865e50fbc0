#pragma once
// A connection to the test's X server: finds the program's windows, reads their titles, sizes and
// pixels, and types and clicks into them with XTEST, as a person at the keyboard would.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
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

  // The mapped top-level windows titled `title`, oldest first. (There is no window manager:
  // top-level windows are children of the root window.)
  std::vector<Window> windows_titled(const std::string& title);
  // The first window titled `title`, waiting up to `timeout` for one; None when none came.
  Window wait_for_window(const std::string& title, std::chrono::milliseconds timeout);
  // Whether `window` still exists and is mapped.
  bool exists(Window window);
  std::string title(Window window);
  Size size(Window window);
  void move_to(Window window, int x, int y);
  void resize(Window window, int width, int height);
  void focus(Window window);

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
  // The window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
  void send_close_request(Window window);
  // What another program can do to a window: destroy it, or end the connection that made it.
  void destroy(Window window);
  void kill_client(Window window);

  // The window's pixels; nothing when it is gone or not wholly on the screen.
  std::optional<Image> grab(Window window);
  // The pixels of the top `height` rows of the window, likewise.
  std::optional<Image> grab_top(Window window, int height);

 private:
  void key(KeySym keysym, bool down);
  bool sync_ok();  // flushes the requests; false when one of them failed

  Display* display_;
};

}  // namespace e2e
