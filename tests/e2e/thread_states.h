#pragma once
// Whether a process is doing anything, read from the kernel's view of its threads.
#include <sys/types.h>

namespace e2e {

// True when every thread of `pid` sleeps until something wakes it (state S in /proc). A thread
// that runs, waits for a processor or waits for the disk counts as busy, as does a process that
// is gone.
bool all_threads_asleep(pid_t pid);

}  // namespace e2e
