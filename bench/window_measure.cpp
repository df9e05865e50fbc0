// Measures the window program from outside, in an X server of its own, as the end-to-end tests
// drive it:
//   - start-up to the window mapped, less the clock's wait for the next wall-clock second;
//   - CPU time of the whole process over 10 s while it waits for a key at a round;
//   - key to pixels: from an XTEST key press to the next round report readable in the window;
//   - peak resident memory (VmHWM);
// next to a minimal freeglut window (window_minimal_freeglut) for start-up and memory.
//   window_measure <path of window_minimal_freeglut>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_screens.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::Program;
using e2e::Screen;
using e2e::Session;

constexpr int kStartRuns = 5;
constexpr auto kIdleSpan = 10s;
constexpr int kReportHeight = 6 * 16;
constexpr unsigned kSeed = 20240611;  // rows 1 to 6 of the text screen, in pixels

double ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU time of every thread of `pid` so far, in nanoseconds.
double cpu_ns(pid_t pid) {
  double total = 0;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream in(task.path() / "schedstat");
    double on_cpu = 0;
    in >> on_cpu;
    total += on_cpu;
  }
  return total;
}

// The peak resident memory of `pid` in MB.
double peak_rss_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Milliseconds from the start of `program` to its window mapped, and how long of that the
// clock's wait for the next wall-clock second took (estimated from the wall clock at the start).
struct StartUp {
  double mapped_ms;
  double clock_wait_ms;
};
StartUp start_up(e2e::XServer& server, e2e::XClient& x, Program& program, bool waits_for_clock) {
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const double into_second = ms(wall % 1s);
  const auto from = Clock::now();
  program.start(server.display_name());
  x.wait_for_window(e2e::kWindowTitle, 5s);
  return {ms(Clock::now() - from), waits_for_clock ? 1000 - into_second : 0};
}

void measure_start_up(const std::filesystem::path& minimal) {
  for (const bool ours : {true, false}) {
    std::vector<double> beyond_wait, peak;
    for (int run = 0; run < kStartRuns; ++run) {
      e2e::XServer server;
      e2e::XClient x(server.display_name());
      Program program = ours ? Program() : Program(minimal);
      const StartUp start = start_up(server, x, program, ours);
      beyond_wait.push_back(start.mapped_ms - start.clock_wait_ms);
      std::this_thread::sleep_for(2s);
      peak.push_back(peak_rss_mb(program.pid()));
    }
    std::printf("%-24s start-up to mapped beyond the clock wait: median %.0f ms (",
                ours ? "cardgame" : "minimal freeglut", median(beyond_wait));
    for (double value : beyond_wait) std::printf(" %.0f", value);
    std::printf(" ); peak RSS: median %.1f MB\n", median(peak));
  }
}

bool shows_report(const Screen& screen) { return e2e::read_report(screen).has_value(); }

void measure_idle_and_keys() {
  Session session;
  session.start();
  session.wait_for(shows_report);
  const pid_t pid = session.program().pid();
  std::this_thread::sleep_for(1s);
  const double before = cpu_ns(pid);
  std::this_thread::sleep_for(kIdleSpan);
  const double used = cpu_ns(pid) - before;
  std::printf("idle CPU at a round wait over %lld s: %.3f %% of one core\n",
              static_cast<long long>(kIdleSpan.count()), 100 * used / 1e9 / kIdleSpan.count());

  // The next report shows when the report rows change to something that is not blank (the
  // program clears the screen before it prints the next report). A random pause before each key
  // keeps the presses from falling into step with the render loop.
  std::vector<double> latencies;
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> pause_ms(0, 99);
  for (int round = 1; round < e2e::kRounds; ++round) {
    session.wait_for(shows_report);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
    const std::optional<e2e::Image> shown = session.x().grab_top(session.window(), kReportHeight);
    const auto pressed = Clock::now();
    session.x().tap(XK_Shift_L);
    while (Clock::now() - pressed < 2s) {
      const std::optional<e2e::Image> now = session.x().grab_top(session.window(), kReportHeight);
      if (now && now->pixels != shown->pixels &&
          std::any_of(now->pixels.begin(), now->pixels.end(), [](uint32_t p) { return p != 0; })) {
        break;
      }
      std::this_thread::sleep_for(1ms);  // leaves the X server time for the program
    }
    latencies.push_back(ms(Clock::now() - pressed));
  }
  std::printf("key to pixels over %zu rounds: median %.1f ms, min %.1f ms, max %.1f ms\n",
              latencies.size(), median(latencies),
              *std::min_element(latencies.begin(), latencies.end()),
              *std::max_element(latencies.begin(), latencies.end()));
  std::printf("cardgame peak RSS after the rounds: %.1f MB\n", peak_rss_mb(pid));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_measure <path of window_minimal_freeglut>\n");
    return 2;
  }
  measure_start_up(argv[1]);
  measure_idle_and_keys();
}
