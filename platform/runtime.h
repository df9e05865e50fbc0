#pragma once
// The text-screen runtime's public header, all that the game sees of it: one object that holds the
// shared words, the text page, the type-ahead buffer, the clock, the generator and the files, and
// the operations the game's statements call, with the pure text operations and the floating-point
// set-up beside it. The front (window or test) drives it through the key entry points and the
// Host seam.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "binary_file.h"
#include "clock.h"
#include "float_env.h"
#include "host.h"
#include "key_buffer.h"
#include "random.h"
#include "shared_words.h"
#include "text_ops.h"
#include "text_page.h"

namespace rt {

// Thrown by the operations that never return (stop_game_thread and what calls it); caught only by
// game_thread_entry, which reports the game thread finished and parks it.
struct GameThreadStop {};

// What the game thread is waiting for, if anything: the render loop draws a whole answer once the
// game thread waits again, and tests know from it when a typed key will be taken. `line` holds
// only while the line input sleeps between its looks at the buffer, so every key it took by then
// is handled and echoed.
enum class WaitState : uint8_t { running, key, line, end_prompt, box, pause };

class Runtime {
 public:
  Runtime(Host& host, ClockSource& clock);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // --- The hand-over after a statement: one relaxed load while nothing is pending. -------------
  void done(uint32_t line) {
    if (words_.event_flag.load(std::memory_order_relaxed) != 0) statement_check(line);
  }
  // Clears the event flag; stops the game thread when the program is stopping; holds it while
  // paused; reports a pending error in the error box. Returns when the game goes on.
  void statement_check(uint32_t line);
  // Sets the pending error code and the event flag unless an error is pending already; a critical
  // error shows its box and ends the process instead.
  void raise_error(int32_t number);
  bool error_pending() const { return words_.pending_error.load(std::memory_order_relaxed) != 0; }
  bool stopping() const { return words_.stop_flag.load(std::memory_order_acquire) != 0; }
  // Reports the game thread finished and parks it for good (unwinds with GameThreadStop).
  [[noreturn]] void stop_game_thread();
  // While set, a stop waits: statement_check goes on instead of stopping, and drops each error
  // unreported while the stop waits (the player asked to quit). Clearing it raises the event flag
  // again when a stop came meanwhile, so the next hand-over stops.
  void defer_stop(bool deferred);

  // --- Screen. ---------------------------------------------------------------------------------
  void print_item(std::string_view text, bool line_end);
  void fit_item_on_line(std::string_view text);
  void clear_screen();
  // Returns on the next key press after it began (Shift, Ctrl or Alt alone included) or when the
  // program is stopping; runs statement_check(0) as it begins and whenever a key press, a pause
  // or the stop comes meanwhile; takes no key.
  void wait_for_key();
  // Reads one edited line into `answer`; returns at once with what was typed so far when the
  // program is stopping. Ends with a new line after Enter.
  void read_keyboard_line(std::string& answer);
  // Closes the files, shows "Press any key to continue" on row 25, discards the keys typed ahead,
  // waits for a key and ends the program. Never returns.
  [[noreturn]] void end_program();

  // --- Clock and generator. --------------------------------------------------------------------
  float seconds_since_midnight();
  void seed_generator(double value);
  float next_random();

  // --- Text operations that can fail. ----------------------------------------------------------
  // The code of the text's first character; error 5 and 0 for the empty text.
  float code_from_char(std::string_view text);
  // The one-character text of the whole number `code` when it is 0 to 255; otherwise (NaN too)
  // error 5 and the empty text.
  std::string char_from_code(float code);

  // --- Files. ----------------------------------------------------------------------------------
  void open_binary_file(int number, const std::string& name);
  void read_bytes_at(int number, int64_t position, void* data, std::size_t length);
  void write_bytes_at(int number, int64_t position, const void* data, std::size_t length);
  // Until file `number` is closed, every write of it that reaches the byte at `position` or a
  // later one fails with 75 and leaves the file as it was. Raises nothing, and acts also while an
  // error is pending.
  void refuse_writes_from(int number, int64_t position) {
    files_.refuse_writes_from(number, position);
  }

  // --- Entry points of the window thread (tests call them the same way). -----------------------
  // A key went down. `key` is what it puts into the type-ahead buffer, or kNoKey for a key that
  // gives neither a character nor an extended code (Shift, Ctrl, Alt, the lock keys alone).
  static constexpr int kNoKey = -1;
  void key_down(int key);
  // The Pause key (or Ctrl+Num Lock): holds the program until the next key, which it uses up.
  void pause_key();
  // Ctrl+Break, Ctrl+Scroll Lock, Alt+F4 or the window's close request (also the end prompt's key
  // and No in an error box): raises the program-ended flag, and the render loop shuts down.
  void request_end();

  // --- The front that has lost its display. ---------------------------------------------------
  // For a front that can no longer show anything, first of all: from now on the process ends with
  // `status`, whichever thread ends it. A close that came before the loss has the render loop's
  // shutdown waiting for the game thread too, and the front's failing boxes let the game thread
  // finish: so this comes before they fail.
  void lose_front(int status);
  // Then: raises the stop flag and the event flag, ends a pause, waits up to `bound` for the game
  // thread to finish, or, when an insertion block is writing, until it has finished its writes
  // however long they take; then ends the process with the status of lose_front. The boxes of such
  // a front fail at once, so the block waits for nobody.
  void stop_and_end(std::chrono::milliseconds bound);

 private:
  // The narrow views of the other users: the render loop's (render_view.h), the thread entries'
  // (threads.cpp) and the tests' (tests/support/probe.h).
  friend class RenderView;
  friend class ThreadMarks;
  friend class Probe;

  // Marks the game thread as waiting for `state` for as long as it lives; then the state before it
  // holds again.
  class WaitScope {
   public:
    WaitScope(Runtime& runtime, WaitState state);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

   private:
    Runtime& runtime_;
    WaitState previous_;
  };

  // Raises the stop flag and the event flag, waits until the game and timer threads have
  // finished, closes the files and ends the process with status 0 (or a lost front's status).
  void shut_down();
  WaitState wait_state() const { return wait_state_.load(std::memory_order_acquire); }
  void show_error_box(uint32_t line, uint32_t error);
  // The shutdown's close: nothing while an error is pending (the end of the process releases it).
  void close_files_at_shutdown();
  void raise_stop();
  // Holds the game thread while the program is paused, until the pause ends or it is stopping.
  void hold_while_paused();
  bool paused() const { return words_.pause_flag.load(std::memory_order_acquire) != 0; }
  void set_wait_state(WaitState state) {
    wait_state_.store(state, std::memory_order_release);
    words_.render_bell.ring();
  }

  SharedWords words_;
  TextPage page_;
  KeyBuffer keys_;
  Generator generator_;
  FileTable files_;
  Host& host_;
  ClockSource& clock_;
  std::atomic<WaitState> wait_state_{WaitState::running};
  // Set by the game thread while a stop waits; the front that has lost its display reads it.
  std::atomic<bool> stop_deferred_{false};
  // The status the process ends with: 0, or the status of a front that lost its display.
  std::atomic<int> end_status_{0};
  // Test seam (Probe::set_trace): when set, called with every statement line number that reaches
  // statement_check, right after the check cleared the event flag.
  std::function<void(uint32_t line)> trace_;
};

}  // namespace rt
