// Printing on the text page: the hold at column 80, wrapping, moving items whole, scrolling of
// the print area and the control codes.
#include <gtest/gtest.h>

#include <string>

#include "text_page.h"

namespace {

// Row r of the page, trailing blanks removed.
std::string row_of(const rt::TextPage& page, int r) {
  std::string text;
  for (int c = 1; c <= rt::TextPage::kColumns; ++c)
    text.push_back(static_cast<char>(page.cell(r, c) & 0xFF));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct Page : ::testing::Test {
  int beeps = 0;
  const rt::TextPage::Beep count_beep = [this] { ++beeps; };
  rt::Bell changes;  // nothing sleeps on it here
  rt::TextPage page{count_beep, changes};

  std::string row(int r) const { return row_of(page, r); }
  void expect_cursor(int r, int c, bool held) const {
    EXPECT_EQ(page.cursor_row(), r);
    EXPECT_EQ(page.cursor_column(), c);
    EXPECT_EQ(page.line_end_held(), held);
  }
};

TEST_F(Page, StartsBlankLightGreyOnBlackWithTheCursorHome) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(page.cell(r, c), ' ' | 0x07 << 8);
  }
  expect_cursor(1, 1, false);
}

TEST_F(Page, ColumnEightyHoldsAndALineEndGivesExactlyOneNewLine) {
  struct Case {
    std::string text;
    bool line_end;
    int row, column;
    bool held;
  };
  const std::string eighty(80, 'x');
  // clang-format off
  const Case cases[] = {
      {std::string(79, 'x'), false, 1, 80, false},
      {eighty, false, 1, 80, true},    // held in column 80
      {eighty, true, 2, 1, false},     // one new line, not two
      {eighty + "y", false, 2, 2, false},
      {std::string(79, 'x'), true, 2, 1, false},
      {"", true, 2, 1, false},
      {"", false, 1, 1, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    rt::TextPage fresh(count_beep, changes);
    fresh.print(c.text, c.line_end);
    EXPECT_EQ(fresh.cursor_row(), c.row) << c.text.size() << " " << c.line_end;
    EXPECT_EQ(fresh.cursor_column(), c.column) << c.text.size() << " " << c.line_end;
    EXPECT_EQ(fresh.line_end_held(), c.held) << c.text.size() << " " << c.line_end;
  }
}

TEST_F(Page, HeldCursorStartsTheNewLineOnlyWithTheNextOutput) {
  page.print(std::string(80, 'a'), false);
  page.print("", true);  // clears the hold and ends the line: row 2
  expect_cursor(2, 1, false);
  page.print(std::string(80, 'b'), false);
  page.print("c", false);  // the next output starts the new line first
  EXPECT_EQ(row(3), "c");
  expect_cursor(3, 2, false);
}

TEST_F(Page, ItemThatWouldEndInColumn81MovesWhole) {
  page.print(std::string(70, '.'), false);
  page.fit(11);  // would end in column 81
  expect_cursor(2, 1, false);
  page.print(std::string(70, '.'), false);
  page.fit(10);  // ends exactly in column 80: stays
  expect_cursor(2, 71, false);
  page.print(std::string(80, '.'), true);  // 81 characters from column 71 on wrap
  page.fit(200);                           // column 1: never moved
  expect_cursor(4, 1, false);
}

TEST_F(Page, EightyOneCharactersFromColumnOneWrapTheLastIntoTheNextRow) {
  page.fit(81);
  page.print(std::string(80, 'a') + "b", false);
  EXPECT_EQ(row(1), std::string(80, 'a'));
  EXPECT_EQ(row(2), "b");
  expect_cursor(2, 2, false);
}

TEST_F(Page, NewLineBelowRow24ScrollsRowsOneTo24AndLeavesRow25) {
  page.set_print_area(25, 25);
  page.print("bottom", false);
  page.set_print_area(1, 24);
  for (int i = 1; i <= 25; ++i) page.print("line " + std::to_string(i), true);
  EXPECT_EQ(row(1), "line 3");
  EXPECT_EQ(row(23), "line 25");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "bottom");
  expect_cursor(24, 1, false);
  EXPECT_EQ(page.scroll_count(), 2u);
}

TEST_F(Page, ControlCodesActInsteadOfTakingACell) {
  struct Case {
    std::string text;
    std::string row1, row2;
    int row, column;
  };
  // clang-format off
  const Case cases[] = {
      {"ab\tc", "ab      c", "", 1, 10},      // 9: blanks up to column 9
      {"12345678\tc", "12345678        c", "", 1, 18},
      {"a\nb", "a", "b", 2, 2},            // 10
      {"a\rb", "a", "b", 2, 2},            // 13
      {"ab\x0b" "c", "cb", "", 1, 2},      // 11: column 1 of the first row
      {"ab\x1c\x1c" "c", "ab  c", "", 1, 6},  // 28: right
      {"ab\x1d" "c", "ac", "", 1, 3},      // 29: left
      {"a\x1f" "b", "a", " b", 2, 3},      // 31: down
      {"a\x1f\x1e" "b", "ab", "", 1, 3},   // 30: up
      {"\x1d\x1e" "a", "a", "", 1, 2},     // no move past the edges
      {"ab\x0c" "c", "c", "", 1, 2},       // 12: clears the screen
      {"a\x01\xff", "a\x01\xff", "", 1, 4},  // other codes take a cell
  };
  // clang-format on
  for (const Case& c : cases) {
    rt::TextPage fresh(count_beep, changes);
    fresh.print(c.text, false);
    EXPECT_EQ(row_of(fresh, 1), c.row1) << testing::PrintToString(c.text);
    EXPECT_EQ(row_of(fresh, 2), c.row2) << testing::PrintToString(c.text);
    EXPECT_EQ(fresh.cursor_row(), c.row) << testing::PrintToString(c.text);
    EXPECT_EQ(fresh.cursor_column(), c.column) << testing::PrintToString(c.text);
  }
}

TEST_F(Page, BellPausesWithoutWriting) {
  beeps = 0;
  page.print("a\ab\a", true);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(row(1), "ab");
  expect_cursor(2, 1, false);
}

TEST_F(Page, TabOrNewLineCodeAtTheLineEndGivesOneNewLine) {
  page.print(std::string(75, 'x') + "\t", false);  // blanks up to column 80: held
  expect_cursor(1, 80, true);
  page.print("a\n", true);  // the code started the new line: no second one
  EXPECT_EQ(row(2), "a");
  expect_cursor(3, 1, false);
}

TEST_F(Page, ClearBlanksAll25RowsAndHomesTheCursor) {
  page.set_print_area(25, 25);
  page.print("end", false);
  page.set_print_area(1, 24);
  page.print(std::string(80, 'x'), false);
  page.clear();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), "") << r;
  expect_cursor(1, 1, false);
}

}  // namespace

TEST_F(Page, EveryChangeIsMarkedUntilTaken) {
  struct Case {
    const char* name;
    void (*change)(rt::TextPage&);
  };
  const Case cases[] = {
      {"print", [](rt::TextPage& p) { p.print("a", false); }},
      {"clear", [](rt::TextPage& p) { p.clear(); }},
      {"poke", [](rt::TextPage& p) { p.poke('b'); }},
      {"scroll",
       [](rt::TextPage& p) {
         p.set_print_area(25, 25);
         p.new_line();
       }},
      {"cursor shown", [](rt::TextPage& p) { p.show_cursor(true); }},
      {"shown cursor moves",
       [](rt::TextPage& p) {
         p.show_cursor(true);
         while (p.take_changes()) {
         }
         p.locate(3, 4);
       }},
  };
  for (const Case& c : cases) {
    rt::TextPage fresh(count_beep, changes);
    EXPECT_TRUE(fresh.changed()) << "a new page is not drawn yet";
    EXPECT_TRUE(fresh.take_changes());
    EXPECT_FALSE(fresh.changed());
    c.change(fresh);
    EXPECT_TRUE(fresh.changed()) << c.name;
    EXPECT_TRUE(fresh.take_changes()) << c.name;
    EXPECT_FALSE(fresh.take_changes()) << c.name;
  }
  rt::TextPage still(count_beep, changes);
  still.take_changes();
  still.print("", true);  // no cursor shown: nothing to draw
  still.locate(2, 2);
  still.fit(3);
  EXPECT_FALSE(still.changed());
}
