#pragma once
// Hands the newest picture from the render loop to the window thread, and wakes the window thread
// for it. Three pictures go round (the render loop's spare, the newest, the window thread's), and
// under the lock they are only swapped: nothing allocates while it is held, so a thread that runs
// out of memory never waits for it.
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

  // Render loop: keeps a copy of `picture` as the newest one and wakes the window thread. The copy
  // is made before the lock is taken.
  void publish(const std::vector<Pixel>& picture);
  // Window thread: whether a picture came since the last take.
  bool fresh();
  // Window thread: when a picture came since the last take, swaps it into `picture` and returns
  // true; otherwise leaves `picture` alone.
  bool take(std::vector<Pixel>& picture);

 private:
  WakeUp& wake_;
  std::vector<Pixel> spare_;  // the render loop's
  std::mutex mutex_;
  std::vector<Pixel> newest_;  // guarded by mutex_
  bool fresh_ = false;         // guarded by mutex_
};

}  // namespace window
