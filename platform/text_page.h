#pragma once
// The 80 x 25 text page: character and attribute cells, the cursor, the print area and the
// line-end hold. Only the game thread prints; the render loop reads the cells at any moment.
// Cells are atomic words written with relaxed order: no lock, and every read sees a whole cell.
// The first change after the render loop took the changes rings its bell.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "bell.h"

namespace rt {

class TextPage {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint8_t kLightGreyOnBlack = 0x07;  // attribute: foreground | background << 4
  static constexpr uint8_t kBlank = ' ';
  static constexpr int kNoCursor = -1;

  // `beep` runs for every code 7 printed: the print statement's 250 ms pause.
  using Beep = std::function<void()>;
  // `changes` is rung when the page changes while no change is waiting to be taken.
  TextPage(Beep beep, Bell& changes);

  // Any thread. A cell is character | attribute << 8; rows and columns count from 1.
  uint16_t cell(int row, int column) const {
    return cells_[index(row, column)].load(std::memory_order_relaxed);
  }
  // Any thread: the cell index (row - 1) * 80 + column - 1 of the cursor that the screen shows
  // (during line input), or kNoCursor.
  int shown_cursor() const { return shown_cursor_.load(std::memory_order_relaxed); }
  // Any thread: whether a cell or the shown cursor changed since the last take_changes (a new
  // page counts as changed).
  bool changed() const { return changed_.load(std::memory_order_acquire) != 0; }
  // The render loop, before it reads the cells: whether anything changed, and from now on
  // nothing has. A change made while it reads is taken next time.
  bool take_changes() { return changed_.exchange(0, std::memory_order_acq_rel) != 0; }

  // Game thread only, from here on.
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool line_end_held() const { return held_; }
  int print_top() const { return top_; }

  // Writes `text` at the cursor with the rules of the print statement: one cell per character,
  // the hold at column 80, wrapping, the control codes 7, 9 to 13 and 28 to 31; then, with
  // `line_end`, exactly one new line.
  void print(std::string_view text, bool line_end);
  // Moves to a new line first when an item of `length` characters would end beyond column 80.
  void fit(std::size_t length);
  // Blanks all 25 rows and puts the cursor at row 1, column 1.
  void clear();
  // Narrows or widens the print area to rows top..bottom; the cursor goes to column 1 of `top`.
  void set_print_area(int top, int bottom);
  // Starts a new line, scrolling the print area when the cursor is on its last row.
  void new_line();
  // Puts the cursor at row, column and clears the line-end hold.
  void locate(int row, int column);
  // Writes one cell at the cursor without moving it.
  void poke(uint8_t character);
  void show_cursor(bool shown);
  // How many times the print area has scrolled: line input uses it to find its echo again.
  uint32_t scroll_count() const { return scrolls_; }

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void store(int row, int column, uint8_t character);
  void blank_row(int row);
  void scroll_up();
  void write_character(uint8_t character, bool more_follow);
  void control(uint8_t code);
  void publish_cursor();
  void set_shown_cursor(int index);
  // After every store of a cell or of the shown cursor.
  void mark_changed() {
    if (changed_.exchange(1, std::memory_order_acq_rel) == 0) changes_.ring();
  }

  Beep beep_;
  Bell& changes_;
  std::atomic<uint8_t> changed_{1};
  std::array<std::atomic<uint16_t>, kColumns * kRows> cells_;
  std::atomic<int> shown_cursor_{kNoCursor};
  bool cursor_shown_ = false;
  uint8_t attribute_ = kLightGreyOnBlack;
  int row_ = 1;
  int column_ = 1;
  bool held_ = false;
  bool started_line_ = false;  // the last character printed started a new line
  int top_ = 1;
  int bottom_ = 24;
  uint32_t scrolls_ = 0;
};

}  // namespace rt
