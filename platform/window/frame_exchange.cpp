/*
 * Passes pictures from the render loop to the window thread by swapping three buffers: publish
 * copies into the spare and swaps it in as newest, and take swaps newest out.
 */
#include "frame_exchange.h"

namespace window {

void FrameExchange::publish(const std::vector<Pixel>& picture) {
  spare_ = picture;
  {
    std::lock_guard lock(mutex_);
    newest_.swap(spare_);
    fresh_ = true;
  }
  wake_.wake();
}

bool FrameExchange::fresh() {
  std::lock_guard lock(mutex_);
  return fresh_;
}

bool FrameExchange::take(std::vector<Pixel>& picture) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  picture.swap(newest_);
  fresh_ = false;
  return true;
}

}  // namespace window
