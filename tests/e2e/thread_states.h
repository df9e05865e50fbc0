#pragma once
// Whether a process is doing anything, read from the kernel's view of its threads.
#include <sys/types.h>

#include <map>
#include <optional>

namespace e2e {

// Per thread of a process, how often it has been switched out so far.
using ThreadSwitches = std::map<pid_t, long>;

// The threads of `pid` when every one of them sleeps until something wakes it (state S in /proc);
// nothing when a thread runs, waits for a processor or for the disk, or the process is gone. Two
// equal readings mean that no thread ran in between: a thread that woke and slept again was
// switched out once more.
std::optional<ThreadSwitches> sleeping_threads(pid_t pid);

inline bool all_threads_asleep(pid_t pid) { return sleeping_threads(pid).has_value(); }

}  // namespace e2e
