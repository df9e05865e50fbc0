#include "statement_trace.h"

#include <thread>
#include <utility>

namespace test {

void StatementTrace::attach(rt::Runtime& runtime) {
  runtime_ = &runtime;
  runtime.set_trace(record, this);
  runtime.words.event_flag.store(1);
}

Lines StatementTrace::take() { return std::exchange(lines_, {}); }

void StatementTrace::record(void* context, uint32_t line) {
  auto* trace = static_cast<StatementTrace*>(context);
  trace->lines_.push_back(line);
  rt::Runtime& runtime = *trace->runtime_;
  runtime.words.event_flag.store(1);
  if (line == 0) runtime.words.key_press_signal.store(1);
  if (line != trace->close_at_ || line == 0) return;
  runtime.request_end();
  while (!runtime.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Lines range(uint32_t first, uint32_t last) {
  Lines lines;
  for (uint32_t line = first; line <= last; ++line) lines.push_back(line);
  return lines;
}

}  // namespace test
