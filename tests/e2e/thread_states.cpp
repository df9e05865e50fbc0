/*
 * Tells whether a whole process sleeps by reading /proc: sleeping_threads lists /proc/<pid>/task,
 * and for each thread switches_while_asleep returns its summed context switches only when its
 * state letter is S. Any thread in another state, a task folder that cannot be read, or no threads
 * at all gives nothing.
 */
#include "thread_states.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace e2e {

namespace {

// The thread's context switches, voluntary and not, when it sleeps.
std::optional<long> switches_while_asleep(const std::filesystem::path& task) {
  std::ifstream status(task / "status");
  std::optional<char> state;
  long switches = 0;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "State:") {
      char letter = 0;
      if (fields >> letter) state = letter;
    } else if (name == "voluntary_ctxt_switches:" || name == "nonvoluntary_ctxt_switches:") {
      long count = 0;
      fields >> count;
      // For example, 12 voluntary and 3 nonvoluntary switches sum to 15, and a thread that ran
      // since the last reading shows more.
      switches += count;
    }
  }
  // When the status file cannot be read, the state stays unset, so a thread that ended after it
  // was listed counts as not asleep.
  if (state != 'S') return std::nullopt;
  return switches;
}

}  // namespace

std::optional<ThreadSwitches> sleeping_threads(pid_t pid) {
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  ThreadSwitches threads;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    const std::optional<long> switches = switches_while_asleep(task.path());
    if (!switches) return std::nullopt;
    threads[std::stoi(task.path().filename().string())] = *switches;
  }
  // A missing task folder sets `error` rather than throwing, and it leaves the map empty.
  if (error || threads.empty()) return std::nullopt;
  return threads;
}

}  // namespace e2e
