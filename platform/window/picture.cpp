/*
 * Keeps a 640 x 400 pixel buffer and, for each cell, the value last painted there, so update()
 * repaints only the cells whose character, attribute or cursor state differ.
 */
#include "picture.h"

#include "vga_font.h"

namespace window {

PictureMaker::PictureMaker() : pixels_(kPictureWidth * kPictureHeight) {
  // kNothingDrawn matches no real value, so the first update() paints every cell.
  drawn_.fill(kNothingDrawn);
}

bool PictureMaker::update(const rt::TextPage& page) {
  const int cursor = page.shown_cursor();
  bool changed = false;
  for (int row = 1; row <= rt::TextPage::kRows; ++row) {
    for (int column = 1; column <= rt::TextPage::kColumns; ++column) {
      const int index = (row - 1) * rt::TextPage::kColumns + (column - 1);
      // The cell's 16 bits with the cursor bit above them. A cursor move therefore repaints both
      // its old cell and its new one.
      const uint32_t wanted = page.cell(row, column) | (index == cursor ? kCursorBit : 0);
      if (drawn_[index] == wanted) continue;
      draw_cell(index, wanted);
      changed = true;
    }
  }
  return changed;
}

void PictureMaker::draw_cell(int index, uint32_t drawn) {
  drawn_[index] = drawn;
  const Glyph& glyph = kVgaFont[drawn & 0xFF];
  // The low byte is the character, the next byte the attribute: foreground in the low nibble,
  // background in the high one. For example, 0x1E gives yellow (0xFFFF55) on blue (0x0000AA).
  const uint8_t attribute = drawn >> 8 & 0xFF;
  const Pixel foreground = kVgaPalette[attribute & 0x0F];
  const Pixel background = kVgaPalette[attribute >> 4];
  const bool cursor = (drawn & kCursorBit) != 0;
  // For example, index 81 is column 1, row 1 counted from zero, so its top left pixel is at x 8, y
  // 16.
  const int left = index % rt::TextPage::kColumns * kGlyphWidth;
  const int top = index / rt::TextPage::kColumns * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    // On the cursor rows every pixel takes the foreground colour, whatever the glyph has there.
    const uint8_t bits = cursor && y >= kCursorFirstRow ? 0xFF : glyph[y];
    Pixel* out = &pixels_[(top + y) * kPictureWidth + left];
    // Bit 7 is the leftmost pixel, so x walks a mask down from 0x80.
    for (int x = 0; x < kGlyphWidth; ++x) out[x] = bits & (0x80 >> x) ? foreground : background;
  }
}

}  // namespace window
