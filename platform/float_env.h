#pragma once
// The game thread's set-up of the floating-point unit and of what ends the program at once.
#include <functional>

namespace rt {

class Runtime;

// The x87 unit computes with a 64-bit mantissa from here on (rounding and masks stay); floats
// and doubles on SSE are not touched.
void set_extended_precision();
// A floating-point exception signal ends the program through the critical error "Division by
// zero" of `runtime`. The handler only leaves the signal: on a thread that runs inside
// catch_float_exceptions it jumps back there, and the box is shown from ordinary code; a thread
// without such a landing hands the signal to the thread that installed the handler.
void install_float_exception_handler(Runtime& runtime);
// Runs `body` on the calling thread as the landing of a floating-point exception signal taken on
// it: the critical error "Division by zero" is then raised here (its box shown, the process
// ended) and the rest of `body` is skipped.
void catch_float_exceptions(Runtime& runtime, const std::function<void()>& body);
// Memory that cannot be had ends the program through the critical error "Out of memory" of
// `runtime`, on whichever thread asked for it.
void install_out_of_memory_handler(Runtime& runtime);

}  // namespace rt
