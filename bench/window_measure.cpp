// Measures the window program from outside, in an X server of its own, as the end-to-end tests
// drive it, next to xterm (the yardstick of a program that costs nothing while it waits) in the
// same run:
//   - start-up to the window mapped (for the game less the clock's wait for the next wall-clock
//     second), and peak resident memory (VmHWM), next to a minimal freeglut window too;
//   - idle CPU and wake-ups a second of the whole process and of each thread over 10 s: the game
//     at a round wait, paused at a round wait, at the initials prompt and at the end prompt;
//     xterm waiting for a key;
//   - key to pixels over 25 rounds (median, 90th percentile): from an XTEST key press to the next
//     round report in the window; for xterm, to the echo of a typed letter.
//   window_measure <path of window_minimal_freeglut>
// xterm comes with `scripts/install-deps bench`.
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_screens.h"
#include "process_use.h"
#include "xterm_yardstick.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Program;
using e2e::Screen;
using e2e::Session;

constexpr int kStartRuns = 5;
constexpr auto kSettle = 1s;  // after reaching a wait, before its idle span begins
constexpr auto kIdleSpan = 10s;
constexpr int kKeyRounds = 25;
constexpr auto kKeyTimeout = 2s;
constexpr int kReportHeight = 6 * 16;  // rows 1 to 6 of the text screen, in pixels
constexpr unsigned kSeed = 20240611;

double ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// The value at `fraction` of the sorted values (nearest rank).
double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}
double median(const std::vector<double>& values) { return percentile(values, 0.5); }

// --- Start-up and memory. ------------------------------------------------------------------------

struct StartUp {
  std::vector<double> mapped_ms;  // beyond the clock's wait, for the game
  std::vector<double> peak_mb;    // 2 s after the window mapped
};

// Starts one of the three programs in `server`; returns its pid.
using Launch = std::function<pid_t(e2e::XServer& server)>;

StartUp measure_start_up(const Launch& launch, const char* title, bool waits_for_clock) {
  StartUp result;
  for (int run = 0; run < kStartRuns; ++run) {
    e2e::XServer server;
    e2e::XClient x(server.display_name());
    const double into_second = ms(std::chrono::system_clock::now().time_since_epoch() % 1s);
    const auto from = Clock::now();
    const pid_t pid = launch(server);
    x.wait_for_window(title, 5s);
    const double mapped = ms(Clock::now() - from);
    result.mapped_ms.push_back(mapped - (waits_for_clock ? 1000 - into_second : 0));
    std::this_thread::sleep_for(2s);
    result.peak_mb.push_back(bench::peak_rss_mb(pid));
  }
  return result;
}

void print_start_up(const char* name, const StartUp& start) {
  std::printf("%-18s start-up to mapped: median %5.0f ms (", name, median(start.mapped_ms));
  for (double value : start.mapped_ms) std::printf(" %.0f", value);
  std::printf(" ); peak RSS: median %.1f MB\n", median(start.peak_mb));
}

void start_ups(const std::filesystem::path& minimal) {
  std::printf("== start-up (the game: beyond the clock's wait for the next second)\n");
  std::vector<std::unique_ptr<Program>> programs;
  std::vector<std::unique_ptr<bench::Xterm>> xterms;
  const auto program = [&programs](const std::filesystem::path& path) {
    return [&programs, path](e2e::XServer& server) {
      programs.push_back(path.empty() ? std::make_unique<Program>()
                                      : std::make_unique<Program>(path));
      programs.back()->start(server.display_name());
      return programs.back()->pid();
    };
  };
  print_start_up("cardgame", measure_start_up(program({}), e2e::kWindowTitle, true));
  programs.clear();
  print_start_up("minimal freeglut", measure_start_up(program(minimal), e2e::kWindowTitle, false));
  programs.clear();
  print_start_up("xterm",
                 measure_start_up(
                     [&xterms](e2e::XServer& server) {
                       xterms.push_back(std::make_unique<bench::Xterm>(server.display_name()));
                       return xterms.back()->pid();
                     },
                     bench::kXtermTitle, false));
}

// --- Idle. ---------------------------------------------------------------------------------------

// The program's own threads besides the main (window) thread; xterm has none.
const std::vector<std::string> kGameThreads{"game", "timer", "render"};

void measure_idle(const char* where, pid_t pid,
                  const std::vector<std::string>& own = kGameThreads) {
  std::this_thread::sleep_for(kSettle);
  const bench::ProcessSample before = bench::sample(pid);
  const auto from = Clock::now();
  std::this_thread::sleep_for(kIdleSpan);
  const bench::ProcessSample after = bench::sample(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  bool first = true;
  for (const bench::ThreadUse& use : bench::use_between(pid, before, after, seconds, own)) {
    std::printf("%-28s %-20s %10.4f %12.1f\n", first ? where : "", use.name.c_str(),
                use.cpu_percent, use.wakeups_per_second);
    first = false;
  }
}

void print_idle_header() {
  std::printf("== idle over %lld s\n%-28s %-20s %10s %12s\n",
              static_cast<long long>(kIdleSpan.count()), "wait", "thread", "CPU %", "wake-ups/s");
}

// --- Key to pixels. ------------------------------------------------------------------------------

// Milliseconds from a tap of `key` to the top `height` rows of `window` showing a picture that
// `answered` accepts, next to the picture before the key; kKeyTimeout when none comes. A random
// pause before the key keeps the presses from falling into step with anything periodic.
using Answered = std::function<bool(const Image& before, const Image& now)>;
double key_to_pixels(e2e::XClient& x, Window window, KeySym key, int height,
                     const Answered& answered, std::mt19937& random) {
  std::uniform_int_distribution<int> pause_ms(0, 99);
  std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
  const std::optional<Image> before = x.grab_top(window, height);
  const auto pressed = Clock::now();
  x.tap(key);
  while (Clock::now() - pressed < kKeyTimeout) {
    const std::optional<Image> now = x.grab_top(window, height);
    if (before && now && answered(*before, *now)) break;
    std::this_thread::sleep_for(1ms);  // leaves the X server time for the program
  }
  return ms(Clock::now() - pressed);
}

void print_latencies(const char* name, const std::vector<double>& latencies) {
  std::printf(
      "%-18s key to pixels over %zu keys: median %.1f ms, 90th percentile %.1f ms, "
      "min %.1f ms, max %.1f ms\n",
      name, latencies.size(), median(latencies), percentile(latencies, 0.9),
      *std::min_element(latencies.begin(), latencies.end()),
      *std::max_element(latencies.begin(), latencies.end()));
}

// --- The game and xterm. -------------------------------------------------------------------------

bool shows_report(const Screen& screen) { return e2e::read_report(screen).has_value(); }

// The next report shows when the report rows change to something that is not blank (the game
// clears the screen before it prints the next report).
bool next_report(const Image& before, const Image& now) {
  return now.pixels != before.pixels &&
         std::any_of(now.pixels.begin(), now.pixels.end(), [](uint32_t p) { return p != 0; });
}

// One game: idle at the first round wait, key to pixels over rounds 1 to 26, idle paused at the
// last round wait, at the initials prompt and at the end prompt.
std::vector<double> measure_game() {
  Session session;
  session.start();
  const pid_t pid = session.program().pid();
  session.wait_for(shows_report);
  measure_idle("cardgame, round wait", pid);

  std::vector<double> latencies;
  std::mt19937 random(kSeed);
  for (int round = 1; round <= kKeyRounds; ++round) {
    session.wait_for(shows_report);
    latencies.push_back(key_to_pixels(session.x(), session.window(), XK_Shift_L, kReportHeight,
                                      next_report, random));
  }
  session.wait_for(shows_report);

  session.x().tap(XK_Pause);
  measure_idle("cardgame, paused", pid);
  session.x().tap(XK_Shift_L);  // ends the pause, and the last round's wait with it
  const Screen after = session.wait_for(
      [](const Screen& s) { return e2e::is_initials_prompt(s) || e2e::is_table(s); });
  if (e2e::is_initials_prompt(after)) {
    measure_idle("cardgame, initials prompt", pid);
    session.x().type("ABC\r");
  } else {
    std::printf("%-28s (not reached: the game earned no place)\n", "cardgame, initials prompt");
  }
  session.wait_for(e2e::is_table);
  measure_idle("cardgame, end prompt", pid);
  std::printf("%-28s peak RSS after the game: %.1f MB\n", "cardgame", bench::peak_rss_mb(pid));
  session.x().tap(XK_space);
  if (session.program().wait_exit(5s) != 0) std::printf("cardgame did not end with status 0\n");
  return latencies;
}

// xterm: idle while `cat` waits for a line, then key to pixels over typed letters.
std::vector<double> measure_xterm() {
  e2e::XServer server;
  e2e::XClient x(server.display_name());
  bench::Xterm xterm(server.display_name());
  const Window window = x.wait_for_window(bench::kXtermTitle, 5s);
  x.focus(window);
  measure_idle("xterm, waiting for a key", xterm.pid(), {});
  std::vector<double> latencies;
  std::mt19937 random(kSeed);
  const int height = x.size(window).height;
  for (int key = 1; key <= kKeyRounds; ++key) {
    latencies.push_back(key_to_pixels(
        x, window, XK_a, height,
        [](const Image& before, const Image& now) { return now.pixels != before.pixels; }, random));
  }
  std::printf("%-28s peak RSS after the keys: %.1f MB\n", "xterm", bench::peak_rss_mb(xterm.pid()));
  return latencies;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_measure <path of window_minimal_freeglut>\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  start_ups(argv[1]);
  print_idle_header();
  const std::vector<double> game = measure_game();
  const std::vector<double> yardstick = measure_xterm();
  std::printf("== key to pixels\n");
  print_latencies("cardgame", game);
  print_latencies("xterm", yardstick);
}
