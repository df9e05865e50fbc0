#pragma once
// The tests' look inside a runtime: its shared words, text page, type-ahead buffer and generator,
// the game thread's wait state, and the statement trace.
#include <cstdint>
#include <functional>

#include "runtime.h"

namespace rt {

class Probe {
 public:
  explicit Probe(Runtime& runtime) : runtime_(runtime) {}

  SharedWords& words() const { return runtime_.words_; }
  const TextPage& page() const { return runtime_.page_; }
  KeyBuffer& keys() const { return runtime_.keys_; }
  Generator& generator() const { return runtime_.generator_; }
  WaitState wait_state() const { return runtime_.wait_state(); }
  // Before the runtime's threads start, or on the thread that runs the statements: `trace` is
  // called with every statement line number that reaches the statement check, right after the
  // check cleared the event flag.
  void set_trace(std::function<void(uint32_t line)> trace) const {
    runtime_.trace_ = std::move(trace);
  }

 private:
  Runtime& runtime_;
};

}  // namespace rt
