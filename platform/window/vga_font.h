#pragma once
// The IBM VGA 8 x 16 glyphs of the PC character set, generated at build time by tools/font_table.
// Row 0 is the top; in each row byte the leftmost pixel is the high bit.
#include <array>
#include <cstdint>

namespace window {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
using Glyph = std::array<uint8_t, kGlyphHeight>;

extern const std::array<Glyph, 256> kVgaFont;

}  // namespace window
