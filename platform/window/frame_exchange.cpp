#include "frame_exchange.h"

namespace window {

FrameExchange::~FrameExchange() {
  if (connection_) XCloseDisplay(connection_);
}

bool FrameExchange::wake(const char* display_name, Window window) {
  std::lock_guard lock(mutex_);
  connection_ = XOpenDisplay(display_name);
  window_ = connection_ ? window : None;
  return connection_ != nullptr;
}

void FrameExchange::stop_waking() {
  std::lock_guard lock(mutex_);
  window_ = None;
}

void FrameExchange::publish(const std::vector<Pixel>& picture) {
  std::lock_guard lock(mutex_);
  newest_ = picture;
  fresh_ = true;
  if (window_ != None) send_wake();
}

bool FrameExchange::take(std::vector<Pixel>& picture) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  picture.swap(newest_);
  fresh_ = false;
  return true;
}

// The connection only sends, so it never reads the error of an event that reached the window
// just after the window manager had it destroyed.
void FrameExchange::send_wake() {
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.window = window_;
  event.xexpose.count = 0;
  XSendEvent(connection_, window_, False, ExposureMask, &event);
  XFlush(connection_);
}

}  // namespace window
