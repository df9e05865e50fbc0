#pragma once
// Hands the newest picture from the render loop to the window thread, and wakes the window thread
// for it.
#include <mutex>
#include <vector>

#include "picture.h"
#include "wake_up.h"

namespace window {

class FrameExchange {
 public:
  explicit FrameExchange(WakeUp& wake) : wake_(wake) {}
  FrameExchange(const FrameExchange&) = delete;
  FrameExchange& operator=(const FrameExchange&) = delete;

  // Render loop: keeps a copy of `picture` as the newest one and wakes the window thread.
  void publish(const std::vector<Pixel>& picture);
  // Window thread: whether a picture came since the last take.
  bool fresh();
  // Window thread: when a picture came since the last take, swaps it into `picture` and returns
  // true; otherwise leaves `picture` alone.
  bool take(std::vector<Pixel>& picture);

 private:
  WakeUp& wake_;
  std::mutex mutex_;
  std::vector<Pixel> newest_;  // guarded by mutex_
  bool fresh_ = false;         // guarded by mutex_
};

}  // namespace window
