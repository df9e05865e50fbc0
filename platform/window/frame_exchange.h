#pragma once
// Hands the newest picture from the render loop to the window thread, and wakes the window thread
// for it: an Expose event for the main window, sent over an X connection of the render loop's
// own, ends freeglut's wait for events at once and has the window drawn, which takes the picture.
// (A redisplay posted from another thread would not wake freeglut.)
#include <X11/Xlib.h>

#include <mutex>
#include <vector>

#include "picture.h"

namespace window {

class FrameExchange {
 public:
  FrameExchange() = default;
  FrameExchange(const FrameExchange&) = delete;
  FrameExchange& operator=(const FrameExchange&) = delete;
  ~FrameExchange();

  // Window thread, once the window is open: connects to `display_name` for the wake-ups; each
  // picture published from now on wakes the window thread. False when there is no connection.
  bool wake(const char* display_name, Window window);
  // Window thread, when the window goes: no more wake-ups (none is sent after this returns).
  void stop_waking();

  // Render loop: keeps a copy of `picture` as the newest one and wakes the window thread.
  void publish(const std::vector<Pixel>& picture);
  // Window thread: when a picture came since the last take, swaps it into `picture` and returns
  // true; otherwise leaves `picture` alone.
  bool take(std::vector<Pixel>& picture);

 private:
  void send_wake();  // with mutex_ held

  std::mutex mutex_;
  std::vector<Pixel> newest_;      // guarded by mutex_
  bool fresh_ = false;             // guarded by mutex_
  Window window_ = None;           // guarded by mutex_; None: no wake-ups
  Display* connection_ = nullptr;  // guarded by mutex_; used by one thread at a time
};

}  // namespace window
