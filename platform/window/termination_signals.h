#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, kill, Ctrl+C in the terminal that started the program) are
// the close request. They are blocked in every thread and taken by a thread of their own that
// makes no X call, so they end the program even while the window thread waits for a display that
// does not answer. No signal handler runs.
namespace rt {
class Runtime;
}

namespace window {

// Blocks the signals in the calling thread and in every thread it starts from here on. Call it
// before any other thread starts.
void block_termination_signals();
// The whole work of the thread that takes the signals: each one requests the end of the program.
// Never returns.
[[noreturn]] void take_termination_signals(rt::Runtime& runtime);

}  // namespace window
