/*
 * Blocks the three termination signals so none is delivered asynchronously, and lets one thread
 * take them in turn with sigwait().
 */
#include "termination_signals.h"

#include <pthread.h>
#include <signal.h>

#include "runtime.h"

namespace window {

namespace {
sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}
}  // namespace

void block_termination_signals() {
  const sigset_t set = termination_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void take_termination_signals(rt::Runtime& runtime) {
  const sigset_t set = termination_set();
  for (;;) {
    int signal = 0;
    // A failed sigwait is simply retried. Each signal taken, repeats included, calls
    // request_end().
    if (sigwait(&set, &signal) == 0) runtime.request_end();
  }
}

}  // namespace window
