#pragma once
// What /proc tells about a running process, thread by thread: CPU time and how often each thread
// was put on a CPU (each wake-up counts once), and the peak resident memory.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct ThreadSample {
  std::string name;
  uint64_t cpu_ns = 0;
  uint64_t runs = 0;  // times put on a CPU
};
using ProcessSample = std::map<pid_t, ThreadSample>;  // by thread id

// Every thread of `pid` now.
ProcessSample sample(pid_t pid);

struct ThreadUse {
  std::string name;
  double cpu_percent = 0;  // of one core
  double wakeups_per_second = 0;
};
// The use between two samples of `pid` taken `seconds` apart, of the threads that lived through
// both: first the whole process, then the main thread (named "window") and each thread whose name
// is in `own`, in that order, and last every other thread summed up ("other threads (n)").
std::vector<ThreadUse> use_between(pid_t pid, const ProcessSample& before,
                                   const ProcessSample& after, double seconds,
                                   const std::vector<std::string>& own);

// The peak resident memory of `pid` in MB (VmHWM).
double peak_rss_mb(pid_t pid);

}  // namespace bench
