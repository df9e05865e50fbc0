// The key entry points, called by the window thread for every key press.
#include "runtime.h"

namespace rt {

void Runtime::key_down(int key) {
  if (words_.pause_flag.load(std::memory_order_acquire) != 0) {
    words_.pause_flag.store(0, std::memory_order_release);  // the key that ends a pause is used up
  } else if (key != kNoKey) {
    keys_.push(static_cast<KeyCode>(key));  // a full buffer drops the key
  }
  words_.key_press_signal.store(1, std::memory_order_release);
  words_.game_bell.ring();
}

// The pause is up before the key-press signal, so a wait that sees the signal sees the pause too
// and does not end on the Pause key itself.
void Runtime::pause_key() {
  if (words_.pause_flag.load(std::memory_order_acquire) != 0) {
    words_.pause_flag.store(0, std::memory_order_release);
  } else {
    words_.pause_flag.store(1, std::memory_order_release);
    words_.event_flag.store(1, std::memory_order_release);
  }
  words_.key_press_signal.store(1, std::memory_order_release);
  words_.game_bell.ring();
}

void Runtime::request_end() {
  words_.program_ended.store(1, std::memory_order_release);
  words_.render_bell.ring();
}

}  // namespace rt
