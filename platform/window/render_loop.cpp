#include "render_loop.h"

#include "float_env.h"

namespace window {

namespace {
constexpr int kFrameMs = 33;  // about 30 pictures a second
}

void render_loop(rt::Runtime& runtime, FrameExchange& frames) {
  rt::catch_float_exceptions(runtime, [&] {
    PictureMaker maker;
    while (runtime.words.program_ended.load(std::memory_order_acquire) == 0) {
      if (maker.update(runtime.page)) frames.publish(maker.pixels());
      rt::sleep_ms(kFrameMs);
    }
    runtime.shut_down();
  });
}

}  // namespace window
