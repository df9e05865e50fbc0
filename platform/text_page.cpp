/*
 * Keeps the 80 by 25 text screen and applies the print rules to it. print sends each byte to
 * write_character or control, and every cell write goes through store, which marks the page
 * changed. The cursor moves by new_line and locate, and publish_cursor copies its place to the
 * shared index only while the cursor is shown. held_ carries a column-80 hold from one print call
 * to the next.
 */
#include "text_page.h"

#include <utility>

namespace rt {

namespace {
constexpr int kTabWidth = 8;
}

TextPage::TextPage(Beep beep, Bell& changes) : beep_(std::move(beep)), changes_(changes) {
  // Each cell starts as a blank, light grey on black: 0x0720.
  for (auto& cell : cells_) cell.store(kBlank | kLightGreyOnBlack << 8, std::memory_order_relaxed);
}

void TextPage::store(int row, int column, uint8_t character) {
  cells_[index(row, column)].store(static_cast<uint16_t>(character | attribute_ << 8),
                                   std::memory_order_relaxed);
  // Only the first change after a take_changes rings the bell; later stores find the flag already
  // up.
  mark_changed();
}

void TextPage::blank_row(int row) {
  for (int column = 1; column <= kColumns; ++column) store(row, column, kBlank);
}

void TextPage::scroll_up() {
  // Each row top..bottom-1 takes the row below it, working downwards so no row is read after being
  // overwritten; rows outside top..bottom keep their cells.
  for (int row = top_; row < bottom_; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      cells_[index(row, column)].store(cell(row + 1, column), std::memory_order_relaxed);
    }
  }
  blank_row(bottom_);  // marks the change
  ++scrolls_;
}

void TextPage::set_shown_cursor(int index) {
  shown_cursor_.store(index, std::memory_order_relaxed);
  mark_changed();
}

void TextPage::publish_cursor() {
  if (cursor_shown_) set_shown_cursor(index(row_, column_));
}

void TextPage::show_cursor(bool shown) {
  cursor_shown_ = shown;
  // Hiding stores kNoCursor; the publish that follows then does nothing, as cursor_shown_ is now
  // false.
  if (!shown) set_shown_cursor(kNoCursor);
  publish_cursor();
}

void TextPage::new_line() {
  held_ = false;
  started_line_ = true;
  column_ = 1;
  if (row_ < bottom_) {
    ++row_;
  } else {
    scroll_up();
    row_ = bottom_;
  }
  publish_cursor();
}

void TextPage::locate(int row, int column) {
  row_ = row;
  column_ = column;
  held_ = false;
  publish_cursor();
}

void TextPage::poke(uint8_t character) { store(row_, column_, character); }

void TextPage::clear() {
  for (int row = 1; row <= kRows; ++row) blank_row(row);
  locate(top_, 1);
}

void TextPage::set_print_area(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  locate(top, 1);
}

void TextPage::fit(std::size_t length) {
  // At column 75 an item of 7 would end at 81, so a new line comes first; an item of 6 ends at 80
  // and stays.
  if (held_ || column_ == 1) return;
  if (column_ + static_cast<int>(length) - 1 > kColumns) new_line();
}

// A character written in column 80 starts a new line at once when more output of the same call
// follows; otherwise the cursor is held in column 80 until the next output.
void TextPage::write_character(uint8_t character, bool more_follow) {
  store(row_, column_, character);
  if (column_ < kColumns) {
    ++column_;
    publish_cursor();
  } else if (more_follow) {
    new_line();
  } else {
    held_ = true;
  }
}

void TextPage::control(uint8_t code) {
  switch (code) {
    case 7: beep_(); break;
    case 10:
    case 13: new_line(); break;
    case 11: locate(top_, 1); break;
    case 12: clear(); break;
    case 28:
      if (column_ < kColumns) locate(row_, column_ + 1);
      break;
    case 29:
      if (column_ > 1) locate(row_, column_ - 1);
      break;
    case 30:
      if (row_ > top_) locate(row_ - 1, column_);
      break;
    case 31:
      if (row_ < bottom_) locate(row_ + 1, column_);
      break;
  }
}

void TextPage::print(std::string_view text, bool line_end) {
  if (text.empty() && !line_end) return;
  if (held_) {
    held_ = false;
    // An empty text with line_end spends the hold without a new line here; the line_end check at
    // the end then adds the single new line.
    if (!text.empty()) new_line();
  }
  started_line_ = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    const bool more_follow = i + 1 < text.size() || line_end;
    // Cleared before each byte, so only a new line made by the last byte is still marked
    // afterwards.
    started_line_ = false;
    if (code == 9) {
      // Column 5 gives stop 9; column 9 gives 17, a full eight blanks; column 80 gives 81, one
      // blank.
      const int stop = ((column_ - 1) / kTabWidth + 1) * kTabWidth + 1;  // 9, 17, ..., 81
      for (int column = column_; column < stop; ++column) {
        // The last blank of a tab takes the tab's own more_follow, so a tab ending at column 80 as
        // the last output holds.
        write_character(kBlank, more_follow || column + 1 < stop);
      }
    } else if (code == 7 || (code >= 10 && code <= 13) || (code >= 28 && code <= 31)) {
      control(code);
    } else {
      write_character(code, more_follow);
    }
  }
  // started_line_ is true when the last byte wrapped or was code 10 or 13, so line_end adds no
  // second new line.
  if (line_end && !started_line_) new_line();
}

}  // namespace rt
