#pragma once
// What the render loop sees of the runtime: the text page to draw, read-only but for taking its
// changes, the game thread's wait state, the program-ended word, the bell that rings when one of
// them changes, and the shutdown it runs once the program has ended.
#include "runtime.h"

namespace rt {

class RenderView {
 public:
  explicit RenderView(Runtime& runtime) : runtime_(runtime) {}

  const TextPage& page() const { return runtime_.page_; }
  // Whether the page changed since the last take; from now on nothing has.
  bool take_changes() { return runtime_.page_.take_changes(); }
  WaitState wait_state() const { return runtime_.wait_state(); }
  bool program_ended() const {
    return runtime_.words_.program_ended.load(std::memory_order_acquire) != 0;
  }
  // Rung after the page's first change not yet taken, the wait state, the program-ended word or
  // the threads' finished marks changed.
  Bell& bell() const { return runtime_.words_.render_bell; }
  // Waits until the game and timer threads have finished, closes the files and ends the process
  // with status 0.
  void shut_down() { runtime_.shut_down(); }

 private:
  Runtime& runtime_;
};

}  // namespace rt
