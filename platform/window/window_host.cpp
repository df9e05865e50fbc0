/*
 * Hands message boxes to MessageBoxes and ends the process with _exit, which skips exit handlers
 * and leaves stdio buffers unflushed.
 */
#include "window_host.h"

#include <unistd.h>

#include <cstdio>

namespace window {

rt::BoxAnswer WindowHost::message_box(const std::string& title, const std::string& text,
                                      rt::BoxStyle style) {
  return boxes_.show(title, text, style);
}

void WindowHost::end_process(int status) {
  std::fflush(stderr);
  _exit(status);
}

}  // namespace window
