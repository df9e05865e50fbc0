/*
 * Hooks a StatementTrace into a runtime through a Probe so each statement check is recorded and
 * re-arms the event flag, and builds expected line lists.
 */
#include "statement_trace.h"

#include <thread>
#include <utility>

#include "probe.h"

namespace test {

void StatementTrace::attach(rt::Runtime& runtime) {
  const rt::Probe probe(runtime);
  probe.set_trace([this, &runtime](uint32_t line) { record(runtime, line); });
  // Setting the flag here makes the very first hand-over reach the check as well.
  probe.words().event_flag.store(1);
}

Lines StatementTrace::take() { return std::exchange(lines_, {}); }

void StatementTrace::record(rt::Runtime& runtime, uint32_t line) {
  lines_.push_back(line);
  const rt::Probe probe(runtime);
  probe.words().event_flag.store(1);
  if (line == 0) probe.words().key_press_signal.store(1);
  if (line != close_at_ || line == 0) return;
  runtime.request_end();
  while (!runtime.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Lines range(uint32_t first, uint32_t last) {
  Lines lines;
  for (uint32_t line = first; line <= last; ++line) lines.push_back(line);
  return lines;
}

Lines join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace test
