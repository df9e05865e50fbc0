#pragma once
// Reads text back from pixels with the program's own glyph table: the 80 x 25 text screen of the
// main window, and the text lines of a message box.
#include <array>
#include <string>
#include <vector>

#include "picture_place.h"
#include "x_client.h"

namespace e2e {

struct Screen {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<std::string, kRows> cells;  // 80 PC character codes a row
  int cursor = -1;                       // cell index of the line-input cursor, or -1

  // Row `row` (from 1), without its trailing blanks.
  std::string row(int row) const;
  // Row `row` (from 1) as it stands, all 80 cells.
  const std::string& cells_of(int row) const { return cells[row - 1]; }
  // Whether rows `first` to 25 are blank.
  bool blank_from(int first) const;
  bool operator==(const Screen&) const = default;
};

// The screen drawn 1:1 with its top left at (left, top) of `image`. A cell that matches no glyph
// reads as '?'.
Screen read_screen(const Image& image, int left = 0, int top = 0);

// The screen drawn scaled down into `place` of `image`, as the window draws it: each pixel takes
// the bilinear mean of the four picture pixels around its centre. Each cell reads as the glyph
// whose picture explains the pixels best, and as '?' when none comes close.
Screen read_scaled_screen(const Image& image, const window::PicturePlace& place);

// The first `count` text lines of a message box, without trailing blanks.
std::vector<std::string> read_box_text(const Image& image, int count);

}  // namespace e2e
