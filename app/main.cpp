// The program: the card game in its window. Start-up order: the termination signals are blocked
// for every thread, the program's folder becomes the working directory, the text page is
// prepared, the clock takes its base at the wall clock's next second, the game thread, the timer
// thread, the render loop and the thread that takes the termination signals start, and only then
// does the window open. The render loop ends the process.
#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "float_env.h"
#include "main_window.h"
#include "play_game.h"
#include "render_loop.h"
#include "termination_signals.h"
#include "threads.h"
#include "window_host.h"

namespace {

// The runtime's clock, whose base is taken once the text page is prepared.
class StartClock final : public rt::ClockSource {
 public:
  // Waits for the wall clock's next second (at most one second).
  void take_base() { clock_.emplace(); }
  uint32_t milliseconds_since_midnight() override { return clock_->milliseconds_since_midnight(); }

 private:
  std::optional<rt::SystemClock> clock_;
};

// Starts `body` on a thread named `name` (for the tools that show threads: top -H, the benchmark);
// the thread names itself before anything else, so everything it does is under its name.
template <typename Body>
std::thread named_thread(const char* name, Body body) {
  return std::thread([name, body] {
    pthread_setname_np(pthread_self(), name);
    body();
  });
}

}  // namespace

int main(int, char** argv) {
  window::block_termination_signals();
  std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path());

  window::WakeUp wake;
  window::MessageBoxes boxes(wake);
  window::WindowHost host(boxes);
  StartClock clock;
  rt::Runtime runtime(host, clock);  // every cell a blank, light grey on black
  clock.take_base();

  window::FrameExchange frames(wake);
  // The window thread keeps the program's name.
  std::thread game =
      named_thread("game", [&runtime] { rt::game_thread_entry(runtime, game::play_game); });
  std::thread timer = named_thread("timer", [&runtime] { rt::timer_thread_entry(runtime); });
  std::thread render =
      named_thread("render", [&runtime, &frames] { window::render_loop(runtime, frames); });
  named_thread("signals", [&runtime] { window::take_termination_signals(runtime); }).detach();

  window::MainWindow main_window(runtime, frames, boxes, wake);
  rt::catch_float_exceptions(runtime, [&] {
    main_window.open(argv[0]);
    main_window.run();
  });
  // No window is left, and the render loop ends the process.
  for (;;) pause();
}
