// The end statement: the end prompt on row 25 and the last key.
#include "runtime.h"

namespace rt {

namespace {
constexpr int kEndPromptPollMs = 100;
}

void Runtime::end_program() {
  files.close_all();
  page.set_print_area(TextPage::kRows, TextPage::kRows);
  print_item("", true);  // the one-row print area scrolls: row 25 goes blank
  print_item("Press any key to continue", false);
  while (keys.pop()) {
  }
  {
    const WaitScope waiting(*this, WaitState::end_prompt);
    for (;;) {
      sleep_ms(kEndPromptPollMs);
      if (stopping()) stop_game_thread();
      if (keys.pop()) break;
    }
  }
  words.program_ended.store(1, std::memory_order_release);
  stop_game_thread();
}

}  // namespace rt
