/*
 * Reads per-thread CPU time and scheduling counts from /proc and turns two snapshots into rates.
 * sample keys each thread by its id; use_between pairs the threads present in both snapshots and
 * credits each difference to one row and to the process row. peak_rss_mb reads VmHWM.
 */
#include "process_use.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace bench {

ProcessSample sample(pid_t pid) {
  ProcessSample threads;
  // A process that has already ended reports an error here instead of throwing, and the sample
  // comes back empty.
  std::error_code gone;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", gone)) {
    ThreadSample thread;
    std::ifstream(task.path() / "comm") >> thread.name;
    uint64_t waited_ns = 0;
    // schedstat holds CPU nanoseconds, run-queue wait nanoseconds and times run; the middle value
    // is dropped.
    std::ifstream(task.path() / "schedstat") >> thread.cpu_ns >> waited_ns >> thread.runs;
    threads[std::stoi(task.path().filename())] = thread;
  }
  return threads;
}

std::vector<ThreadUse> use_between(pid_t pid, const ProcessSample& before,
                                   const ProcessSample& after, double seconds,
                                   const std::vector<std::string>& own) {
  std::vector<ThreadUse> uses{{"(process)"}, {"window"}};
  for (const std::string& name : own) uses.push_back({name});
  ThreadUse others{};
  int other_count = 0;
  for (const auto& [id, then] : before) {
    const auto now = after.find(id);
    if (now == after.end()) continue;
    const double cpu =
        100.0 * static_cast<double>(now->second.cpu_ns - then.cpu_ns) / 1e9 / seconds;
    const double wakeups = static_cast<double>(now->second.runs - then.runs) / seconds;
    // The search starts at index 2, so the process and window rows never match by name.
    const auto named = std::find_if(uses.begin() + 2, uses.end(), [&then](const ThreadUse& use) {
      return use.name == then.name;
    });
    ThreadUse& use = id == pid ? uses[1] : named != uses.end() ? *named : (++other_count, others);
    use.cpu_percent += cpu;
    use.wakeups_per_second += wakeups;
    uses.front().cpu_percent += cpu;
    uses.front().wakeups_per_second += wakeups;
  }
  others.name = "other threads (" + std::to_string(other_count) + ")";
  uses.push_back(others);
  return uses;
}

double peak_rss_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // The value is in kB, so "VmHWM: 20480 kB" gives 20 MB.
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

}  // namespace bench
