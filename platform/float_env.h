#pragma once
// The game thread's floating-point set-up.
namespace rt {

class Runtime;

// The x87 unit computes with a 64-bit mantissa from here on (rounding and masks stay); floats
// and doubles on SSE are not touched.
void set_extended_precision();
// A floating-point exception signal ends the program through the critical error "Division by
// zero" of `runtime`.
void install_float_exception_handler(Runtime& runtime);

}  // namespace rt
