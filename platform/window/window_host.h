#pragma once
// What the runtime needs from the window front: message boxes in real windows and the end of the
// process.
#include "host.h"
#include "message_boxes.h"

namespace window {

class WindowHost final : public rt::Host {
 public:
  explicit WindowHost(MessageBoxes& boxes) : boxes_(boxes) {}

  // Shows the box and waits for the answer, from any thread (MessageBoxes::show).
  rt::BoxAnswer message_box(const std::string& title, const std::string& text,
                            rt::BoxStyle style) override;
  // Flushes standard error and ends the process at once; the other threads end with it.
  void end_process(int status) override;

 private:
  MessageBoxes& boxes_;
};

}  // namespace window
