#pragma once
// The render loop thread: the window's pictures of the text page, whole answers at most about 30
// times a second and none while nothing changes, and the shutdown once the program has ended.
#include "frame_exchange.h"
#include "runtime.h"

namespace window {

// Runs until the program-ended flag is up, then shuts the runtime down (which ends the process).
void render_loop(rt::Runtime& runtime, FrameExchange& frames);

}  // namespace window
