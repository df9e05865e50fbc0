// The end statement: the end prompt on row 25 and the last key.
#include "runtime.h"

namespace rt {

void Runtime::end_program() {
  files_.close_all();
  page_.set_print_area(TextPage::kRows, TextPage::kRows);
  print_item("", true);  // the one-row print area scrolls: row 25 goes blank
  print_item("Press any key to continue", false);
  while (keys_.pop()) {
  }
  {
    const WaitScope waiting(*this, WaitState::end_prompt);
    words_.game_bell.wait_for([this] {
      if (stopping()) stop_game_thread();
      return keys_.pop().has_value();  // only a key that enters the buffer
    });
  }
  request_end();
  stop_game_thread();
}

}  // namespace rt
