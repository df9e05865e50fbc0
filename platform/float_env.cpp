#include "float_env.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "errors.h"
#include "runtime.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace rt {

namespace {

// Set by the game thread's start-up, read by whichever thread runs out of memory or takes the
// signal: atomic, and lock-free, so a signal handler may read them.
std::atomic<Runtime*> signalled_runtime{nullptr};  // the runtime that installed the handlers
std::atomic<pthread_t> installing_thread{};        // takes the signals of threads without a landing
static_assert(std::atomic<pthread_t>::is_always_lock_free);
thread_local sigjmp_buf* landing = nullptr;

// Does only what is safe in a signal handler.
void float_exception_handler(int signal, siginfo_t* info, void*) {
  if (landing != nullptr) siglongjmp(*landing, 1);
  const pthread_t installer = installing_thread.load();
  if (!pthread_equal(pthread_self(), installer)) pthread_kill(installer, signal);
  // The instruction that raised it cannot be run again: this thread waits for the process end.
  if (info->si_code > 0) {
    for (;;) pause();
  }
}

void out_of_memory_handler() { signalled_runtime.load()->raise_error(kOutOfMemory); }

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
  installing_thread = pthread_self();
  struct sigaction action = {};
  action.sa_sigaction = float_exception_handler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

void catch_float_exceptions(Runtime& runtime, const std::function<void()>& body) {
  sigjmp_buf here;
  if (sigsetjmp(here, 1) == 0) {
    struct Leave {
      ~Leave() { landing = nullptr; }
    } leave;
    landing = &here;
    body();
    return;
  }
  landing = nullptr;
  runtime.raise_error(kDivisionByZero);
}

void install_out_of_memory_handler(Runtime& runtime) {
  signalled_runtime = &runtime;
  std::set_new_handler(out_of_memory_handler);
}

}  // namespace rt
