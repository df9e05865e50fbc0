#pragma once
// Hands the newest picture from the render loop to the window thread.
#include <mutex>
#include <vector>

#include "picture.h"

namespace window {

class FrameExchange {
 public:
  // Render loop: keeps a copy of `picture` as the newest one.
  void publish(const std::vector<Pixel>& picture);
  // Window thread: when a picture came since the last take, swaps it into `picture` and returns
  // true; otherwise leaves `picture` alone.
  bool take(std::vector<Pixel>& picture);

 private:
  std::mutex mutex_;
  std::vector<Pixel> newest_;
  bool fresh_ = false;
};

}  // namespace window
