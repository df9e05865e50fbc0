#pragma once
// Where things stand in a message box: the text lines from the top left, the buttons centred in
// a row below them. The end-to-end tests read the boxes with the same layout.
#include <algorithm>
#include <array>
#include <cstddef>

#include "vga_font.h"

namespace window {

struct BoxLayout {
  static constexpr int kMargin = 16;
  static constexpr int kMinimumWidth = 240;
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 26;
  static constexpr int kButtonGap = 12;
  static constexpr int kTextLeft = kMargin;  // line i has its top at kTextTop + 16 * i
  static constexpr int kTextTop = kMargin;

  int width;
  int height;
  int buttons_top;
  std::array<int, 2> button_left;  // of each of at most two buttons
};

// The layout of a box of `line_count` lines, the longest `longest_line` characters, with
// `button_count` (1 or 2) buttons.
constexpr BoxLayout box_layout(std::size_t longest_line, std::size_t line_count,
                               std::size_t button_count) {
  const int buttons = static_cast<int>(button_count);
  const int row_width =
      buttons * (BoxLayout::kButtonWidth + BoxLayout::kButtonGap) - BoxLayout::kButtonGap;
  const int text_width = static_cast<int>(longest_line) * kGlyphWidth;
  BoxLayout layout{};
  layout.width =
      std::max(BoxLayout::kMinimumWidth, std::max(text_width, row_width) + 2 * BoxLayout::kMargin);
  layout.buttons_top =
      BoxLayout::kTextTop + static_cast<int>(line_count) * kGlyphHeight + BoxLayout::kMargin;
  layout.height = layout.buttons_top + BoxLayout::kButtonHeight + BoxLayout::kMargin;
  for (int i = 0; i < buttons; ++i) {
    layout.button_left[i] =
        (layout.width - row_width) / 2 + i * (BoxLayout::kButtonWidth + BoxLayout::kButtonGap);
  }
  return layout;
}

}  // namespace window
