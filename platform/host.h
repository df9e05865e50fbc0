#pragma once
// What the runtime needs from the front that hosts it: message boxes and the end of the process.
// The window front shows real boxes; tests script the answers and record every box.
#include <string>

namespace rt {

// Box styles and answers, numbered as the error box expects them.
enum class BoxStyle : unsigned {
  ok_system_modal = 0x1000,      // one OK button
  yes_no_system_modal = 0x1004,  // Yes (the default) and No
};
enum class BoxAnswer : int { failed = 0, ok = 1, yes = 6, no = 7 };

class Host {
 public:
  virtual ~Host() = default;
  // Shows a box and waits for the answer; callable from any thread. `text` holds its lines
  // separated by '\n'. Returns BoxAnswer::failed when no box could be shown.
  virtual BoxAnswer message_box(const std::string& title, const std::string& text,
                                BoxStyle style) = 0;
  // Ends the process with `status`; safe while other threads still run. Only a test host returns.
  virtual void end_process(int status) = 0;
};

}  // namespace rt
