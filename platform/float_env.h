#pragma once
// The game thread's set-up of the floating-point unit and of what ends the program at once.
namespace rt {

class Runtime;

// The x87 unit computes with a 64-bit mantissa from here on (rounding and masks stay); floats
// and doubles on SSE are not touched.
void set_extended_precision();
// A floating-point exception signal ends the program through the critical error "Division by
// zero" of `runtime`.
void install_float_exception_handler(Runtime& runtime);
// Memory that cannot be had ends the program through the critical error "Out of memory" of
// `runtime`.
void install_out_of_memory_handler(Runtime& runtime);

}  // namespace rt
