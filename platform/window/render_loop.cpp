#include "render_loop.h"

#include "render_view.h"

namespace window {

namespace {

using namespace std::chrono_literals;

// The longest a change waits for its picture while the game thread runs on: at most about 30
// pictures a second under continuous output.
constexpr auto kLongestUndrawn = 33ms;

}  // namespace

// Sleeps until the page changes, then draws a whole answer: as soon as the game thread waits
// again (for a key, a line, the end prompt, a box, or in a pause), or kLongestUndrawn after the
// change, whichever comes first.
void render_loop(rt::Runtime& runtime, FrameExchange& frames) {
  rt::catch_float_exceptions(runtime, [&] {
    rt::RenderView view(runtime);
    const auto ended = [&view] { return view.program_ended(); };
    rt::Bell& bell = view.bell();
    PictureMaker maker;
    for (;;) {
      bell.wait_for([&] { return ended() || view.page().changed(); });
      bell.wait_until([&] { return ended() || view.wait_state() != rt::WaitState::running; },
                      rt::Bell::Clock::now() + kLongestUndrawn);
      if (ended()) break;
      view.take_changes();
      if (maker.update(view.page())) frames.publish(maker.pixels());
    }
    view.shut_down();
  });
}

}  // namespace window
