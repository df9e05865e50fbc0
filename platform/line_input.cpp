// Line input: one edited line read from the type-ahead buffer and echoed at the cursor.
#include <vector>

#include "runtime.h"

namespace rt {

namespace {

constexpr std::size_t kMaxLineLength = 255;  // quote characters count too
constexpr std::size_t kTabWidth = 8;
constexpr uint8_t kBell = 7, kBackspace = 8, kTab = 9, kEnter = 13, kQuote = '"', kComma = ',';

bool ignored(uint8_t code) {
  return code == 10 || code == 11 || code == 12 || (code >= 28 && code <= 31);
}

// Where an echoed character stands, so that Backspace can blank it again.
struct EchoCell {
  int row;
  int column;
  uint32_t scrolls;  // the page's scroll count when it was written
};

class LineEditor {
 public:
  explicit LineEditor(Runtime& runtime) : runtime_(runtime) {}

  // Handles one key; returns false once Enter ended the line.
  bool take(KeyCode key) {
    if (is_extended(key)) return true;
    const auto code = static_cast<uint8_t>(key);
    if (code == kEnter) return false;
    if (code == kBackspace) {
      erase();
    } else if (code == kTab) {
      for (std::size_t n = kTabWidth - typed_.size() % kTabWidth; n > 0; --n) type(' ');
    } else if (code == kBell) {
      runtime_.print_item("\a", false);
    } else if (!ignored(code)) {
      type(code);
    }
    return true;
  }

  // The line typed so far, less the quote characters that open and close a quoted value.
  std::string answer() const {
    if (!quoted()) return typed_;
    return typed_.substr(1, typed_.size() - (closed() ? 2 : 1));
  }

 private:
  bool quoted() const { return !typed_.empty() && typed_.front() == kQuote; }
  bool closed() const { return quoted() && typed_.find(kQuote, 1) != std::string::npos; }

  bool accepts(uint8_t code) const {
    if (closed()) return false;  // nothing after the closing quote
    return code != kComma || quoted();
  }

  void type(uint8_t code) {
    if (!accepts(code) || typed_.size() >= kMaxLineLength) return;
    typed_.push_back(static_cast<char>(code));
    runtime_.print_item(std::string_view(&typed_.back(), 1), false);
    const TextPage& page = runtime_.page;
    echo_.push_back({page.cursor_row(),
                     page.line_end_held() ? page.cursor_column() : page.cursor_column() - 1,
                     page.scroll_count()});
  }

  void erase() {
    if (typed_.empty()) return;
    typed_.pop_back();
    const EchoCell cell = echo_.back();
    echo_.pop_back();
    const int row = cell.row - static_cast<int>(runtime_.page.scroll_count() - cell.scrolls);
    if (row < runtime_.page.print_top()) return;  // scrolled off the print area
    runtime_.page.locate(row, cell.column);
    runtime_.page.poke(' ');
  }

  Runtime& runtime_;
  std::string typed_;
  std::vector<EchoCell> echo_;
};

}  // namespace

void Runtime::read_keyboard_line(std::string& answer) {
  if (error_pending()) return;
  answer.clear();
  LineEditor editor(*this);
  page.show_cursor(true);
  bool entered = false;
  const auto look = [&] {
    if (stopping()) return true;
    while (const std::optional<KeyCode> key = keys.pop()) {
      entered = !editor.take(*key);
      answer = editor.answer();
      if (entered) return true;
    }
    return false;
  };
  // The game thread counts as waiting for the line only while it sleeps between its looks: the
  // keys typed ahead are taken first, and every key taken by then is handled and echoed.
  while (!look()) {
    const WaitScope waiting(*this, WaitState::line);
    words.game_bell.wait_for([this] { return stopping() || keys.size() != 0; });
  }
  page.show_cursor(false);
  if (entered) print_item("", true);
}

}  // namespace rt
