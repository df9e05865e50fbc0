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

// The line being edited and its echo on the page: the page shows the cursor for as long as the
// editor lives, and every cell the echo wrote is known, so Backspace can blank it again.
class LineEditor {
 public:
  LineEditor(Runtime& runtime, TextPage& page) : runtime_(runtime), page_(page) {
    page_.show_cursor(true);
  }
  ~LineEditor() { page_.show_cursor(false); }
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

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
    echo_.push_back({page_.cursor_row(),
                     page_.line_end_held() ? page_.cursor_column() : page_.cursor_column() - 1,
                     page_.scroll_count()});
  }

  void erase() {
    if (typed_.empty()) return;
    typed_.pop_back();
    const EchoCell cell = echo_.back();
    echo_.pop_back();
    const int row = cell.row - static_cast<int>(page_.scroll_count() - cell.scrolls);
    if (row < page_.print_top()) return;  // scrolled off the print area
    page_.locate(row, cell.column);
    page_.poke(' ');
  }

  Runtime& runtime_;
  TextPage& page_;
  std::string typed_;
  std::vector<EchoCell> echo_;
};

}  // namespace

void Runtime::read_keyboard_line(std::string& answer) {
  if (error_pending()) return;
  answer.clear();
  bool entered = false;
  {
    LineEditor editor(*this, page_);
    const auto look = [&] {
      if (stopping()) return true;
      while (const std::optional<KeyCode> key = keys_.pop()) {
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
      words_.game_bell.wait_for([this] { return stopping() || keys_.size() != 0; });
    }
  }
  if (entered) print_item("", true);
}

}  // namespace rt
