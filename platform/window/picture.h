#pragma once
// The picture maker: turns the 80 x 25 text page into the window's 640 x 400 picture, 8 x 16
// pixels a cell, redrawing only the cells that changed since it last drew them.
#include <array>
#include <cstdint>
#include <vector>

#include "text_page.h"

namespace window {

inline constexpr int kPictureWidth = 640;
inline constexpr int kPictureHeight = 400;
inline constexpr int kCursorFirstRow = 14;  // the underline cursor covers glyph rows 14 and 15

// One pixel as the bytes red, green, blue, alpha in memory order.
using Pixel = uint32_t;
constexpr Pixel rgb(uint32_t red_green_blue) {
  return 0xFF000000u | (red_green_blue >> 16 & 0xFF) | (red_green_blue & 0xFF00) |
         (red_green_blue & 0xFF) << 16;
}

// The 16 VGA colours, by attribute nibble.
inline constexpr std::array<Pixel, 16> kVgaPalette = {
    rgb(0x000000), rgb(0x0000AA), rgb(0x00AA00), rgb(0x00AAAA), rgb(0xAA0000), rgb(0xAA00AA),
    rgb(0xAA5500), rgb(0xAAAAAA), rgb(0x555555), rgb(0x5555FF), rgb(0x55FF55), rgb(0x55FFFF),
    rgb(0xFF5555), rgb(0xFF55FF), rgb(0xFFFF55), rgb(0xFFFFFF),
};

class PictureMaker {
 public:
  PictureMaker();

  // Redraws every cell of `page` that differs from what this maker drew there last, and the
  // line-input cursor (an underline on glyph rows 14 and 15). Returns whether any cell changed.
  bool update(const rt::TextPage& page);
  // 640 x 400 pixels, row by row from the top.
  const std::vector<Pixel>& pixels() const { return pixels_; }

 private:
  static constexpr int kCells = rt::TextPage::kColumns * rt::TextPage::kRows;
  static constexpr uint32_t kCursorBit = 1u << 16;  // above the 16 bits of a cell
  static constexpr uint32_t kNothingDrawn = ~0u;    // no cell with or without cursor is this

  void draw_cell(int index, uint32_t drawn);

  std::vector<Pixel> pixels_;
  std::array<uint32_t, kCells> drawn_;  // per cell: the cell drawn, | kCursorBit with the cursor
};

}  // namespace window
