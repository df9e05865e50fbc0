#include "float_env.h"

#include <csignal>
#include <new>

#include "errors.h"
#include "runtime.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace rt {

namespace {
Runtime* signalled_runtime = nullptr;  // the runtime whose game thread installed the handlers

void float_exception_handler(int) { signalled_runtime->raise_error(kDivisionByZero); }

void out_of_memory_handler() { signalled_runtime->raise_error(kOutOfMemory); }
}  // namespace

void set_extended_precision() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t control = 0;
  _FPU_GETCW(control);
  control |= _FPU_EXTENDED;  // precision control: 64-bit mantissa
  _FPU_SETCW(control);
#endif
}

void install_float_exception_handler(Runtime& runtime) {
  signalled_runtime = &runtime;
  std::signal(SIGFPE, float_exception_handler);
}

void install_out_of_memory_handler(Runtime& runtime) {
  signalled_runtime = &runtime;
  std::set_new_handler(out_of_memory_handler);
}

}  // namespace rt
