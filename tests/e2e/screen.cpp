#include "screen.h"

#include <map>

#include "box_layout.h"
#include "picture.h"
#include "vga_font.h"

namespace e2e {

namespace {

using window::Glyph;
using window::kCursorFirstRow;
using window::kGlyphHeight;
using window::kGlyphWidth;

constexpr uint32_t kBlack = 0x000000;
constexpr char kUnknown = '?';

// Glyph to character code; where several codes share a glyph (blank: 0, 32 and 255), printable
// ASCII wins.
class GlyphReader {
 public:
  GlyphReader() {
    for (int code = 32; code < 127; ++code) codes_.emplace(window::kVgaFont[code], code);
    for (int code = 0; code < 256; ++code) codes_.emplace(window::kVgaFont[code], code);
  }
  // The code of `glyph`, or -1.
  int code(const Glyph& glyph) const {
    const auto found = codes_.find(glyph);
    return found == codes_.end() ? -1 : found->second;
  }

 private:
  std::map<Glyph, int> codes_;
};

const GlyphReader& reader() {
  static const GlyphReader instance;
  return instance;
}

// The ink pattern of the cell at (left, top): pixels that are (`ink_is_black`) or are not black.
Glyph cell_at(const Image& image, int left, int top, bool ink_is_black) {
  Glyph glyph{};
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if ((image.at(left + x, top + y) == kBlack) == ink_is_black) glyph[y] |= 0x80 >> x;
    }
  }
  return glyph;
}

}  // namespace

std::string Screen::row(int row) const {
  const std::string& text = cells[row - 1];
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool Screen::blank_from(int first) const {
  for (int row = first; row <= kRows; ++row) {
    if (!this->row(row).empty()) return false;
  }
  return true;
}

Screen read_screen(const Image& image, int left, int top) {
  Screen screen;
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
      Glyph glyph = cell_at(image, left + column * kGlyphWidth, top + row * kGlyphHeight, false);
      int code = reader().code(glyph);
      if (code < 0 && glyph[kCursorFirstRow] == 0xFF && glyph[kCursorFirstRow + 1] == 0xFF) {
        // The cursor covers the glyph's two bottom rows: they are blank in every glyph it can
        // stand on during line input.
        glyph[kCursorFirstRow] = glyph[kCursorFirstRow + 1] = 0;
        code = reader().code(glyph);
        if (code >= 0) screen.cursor = row * Screen::kColumns + column;
      }
      screen.cells[row].push_back(code < 0 ? kUnknown : static_cast<char>(code));
    }
  }
  return screen;
}

std::vector<std::string> read_box_text(const Image& image, int count) {
  using window::BoxLayout;
  std::vector<std::string> lines;
  const int columns = (image.width - 2 * BoxLayout::kTextLeft) / kGlyphWidth;
  for (int line = 0; line < count; ++line) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      const int code = reader().code(cell_at(image, BoxLayout::kTextLeft + column * kGlyphWidth,
                                             BoxLayout::kTextTop + line * kGlyphHeight, true));
      text.push_back(code < 0 ? kUnknown : static_cast<char>(code));
    }
    lines.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return lines;
}

}  // namespace e2e
