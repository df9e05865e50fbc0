// The program: the card game in its window. Start-up order: the termination signals are blocked
// for every thread, the program's folder becomes the working directory, the text page is
// prepared, the clock takes its base at the wall clock's next second, the game thread, the timer
// thread and the render loop start, and only then does the window open. The render loop ends the
// process.
#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "float_env.h"
#include "main_window.h"
#include "play_game.h"
#include "render_loop.h"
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

}  // namespace

int main(int, char** argv) {
  window::TerminationSignals signals;
  std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe").parent_path());

  window::WakeUp wake;
  window::MessageBoxes boxes(wake);
  window::WindowHost host(boxes);
  StartClock clock;
  rt::Runtime runtime(host, clock);  // every cell a blank, light grey on black
  clock.take_base();

  window::FrameExchange frames(wake);
  std::thread game(rt::game_thread_entry, std::ref(runtime), game::play_game);
  std::thread timer(rt::timer_thread_entry, std::ref(runtime));
  std::thread render(window::render_loop, std::ref(runtime), std::ref(frames));
  // Named for the tools that show threads (top -H, the benchmark); the window thread keeps the
  // program's name.
  pthread_setname_np(game.native_handle(), "game");
  pthread_setname_np(timer.native_handle(), "timer");
  pthread_setname_np(render.native_handle(), "render");

  window::MainWindow main_window(runtime, frames, boxes, wake, signals);
  rt::catch_float_exceptions(runtime, [&] {
    main_window.open(argv[0]);
    main_window.run();
  });
  // No window is left, and the render loop ends the process.
  for (;;) pause();
}
