#pragma once
// The message boxes of the program. GLUT is touched only on the window thread: any thread posts
// a box and may wait for its answer; the window thread opens the posted boxes from its repaint
// timer. While a box is open the main window takes no keys (the boxes are system-modal).
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "box_window.h"
#include "host.h"

namespace window {

class MessageBoxes {
 public:
  // Any thread: asks for a box. The answer is BoxAnswer::failed once the event loop has ended.
  std::future<rt::BoxAnswer> post(const std::string& title, const std::string& text,
                                  rt::BoxStyle style);

  // Window thread, from the repaint timer: opens the boxes posted since the last call, owned by
  // `owner` (the main window's record of itself, see BoxWindow), and lets go of the boxes that
  // have been answered.
  void open_posted(const BoxOwner& owner);
  // Window thread.
  bool any_open() const;
  // Window thread, once the event loop has ended: answers what is still posted, and everything
  // posted later, with BoxAnswer::failed.
  void close();

 private:
  struct Posted {
    std::string title;
    std::string text;
    rt::BoxStyle style;
    std::promise<rt::BoxAnswer> answer;
  };

  std::mutex mutex_;
  std::vector<Posted> posted_;  // guarded by mutex_
  bool closed_ = false;         // guarded by mutex_
  std::vector<std::unique_ptr<BoxWindow>> open_;
};

}  // namespace window
