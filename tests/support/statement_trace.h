#pragma once
// Holds the event flag set, so that every hand-over reaches the statement check, and records the
// statement line number of every check. A wait for a key (line 0) ends at once, as by a key
// pressed right after it began. With `close_at`, the window is closed when that statement is
// checked, and the check waits until the stop is under way.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime.h"

namespace test {

using Lines = std::vector<uint32_t>;

class StatementTrace {
 public:
  explicit StatementTrace(uint32_t close_at = 0) : close_at_(close_at) {}
  // Before the runtime's threads start, or on the thread that runs the statements.
  void attach(rt::Runtime& runtime);
  // The numbers recorded so far; read once the game thread has finished or from its own thread.
  const Lines& lines() const { return lines_; }
  Lines take();

 private:
  void record(rt::Runtime& runtime, uint32_t line);

  uint32_t close_at_;
  Lines lines_;
};

// The numbers first to last.
Lines range(uint32_t first, uint32_t last);
// The parts one after the other.
Lines join(std::initializer_list<Lines> parts);

}  // namespace test
