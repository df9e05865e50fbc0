#include "screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

namespace {

using window::kPictureHeight;
using window::kPictureWidth;

constexpr int kInk = 0xAA;  // light grey: the game prints nothing brighter or in colour
// A pixel this close to black holds no ink.
constexpr int kNoInk = 8;
// The mean squared difference per pixel, in brightness levels, up to which a glyph explains a
// cell: the driver's bilinear weights are rounded to a few bits.
constexpr float kGoodFit = 12.0f * 12.0f;

int brightness(uint32_t pixel) {
  return static_cast<int>(std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}));
}

// Reads a picture drawn scaled down: the picture is guessed cell by cell, each cell the glyph
// whose bilinear samples, with the cells around it as guessed so far, come closest to the pixels.
class ScaledReader {
 public:
  ScaledReader(const Image& image, const window::PicturePlace& place) : width_(place.width) {
    for (int x = 0; x < place.width; ++x) columns_.push_back(axis(x, kPictureWidth, place.width));
    for (int y = 0; y < place.height; ++y) rows_.push_back(axis(y, kPictureHeight, place.height));
    observed_.resize(static_cast<std::size_t>(place.width) * place.height);
    for (int y = 0; y < place.height; ++y) {
      for (int x = 0; x < place.width; ++x) {
        observed_[y * width_ + x] =
            static_cast<float>(brightness(image.at(place.left + x, place.top + y)));
      }
    }
  }

  Screen read() {
    std::array<Fit, Screen::kRows * Screen::kColumns> fits{};
    // The second pass sees every neighbour as the first found it.
    for (int pass = 0; pass < 2; ++pass) {
      for (int cell = 0; cell < static_cast<int>(fits.size()); ++cell) {
        if (pass == 0 || !fits[cell].dark) fits[cell] = fit(cell);
        draw(cell, glyph_of(fits[cell]));
      }
    }
    Screen screen;
    for (int cell = 0; cell < static_cast<int>(fits.size()); ++cell) {
      const Fit& found = fits[cell];
      const bool good = found.error <= kGoodFit;
      screen.cells[cell / Screen::kColumns].push_back(good ? found.code : kUnknown);
      if (found.cursor && good) screen.cursor = cell;
    }
    return screen;
  }

 private:
  // Where one pixel of the window samples the picture along one axis: between picture pixels
  // `first` and `first` + 1, `weight` of the way to the second.
  struct Sample {
    int first;
    float weight;
  };
  struct Fit {
    char code = ' ';
    bool cursor = false;
    float error = 0;
    bool dark = true;  // no pixel around the cell holds ink
  };
  // The window's pixels [begin, end) along one axis that sample a cell.
  struct Span {
    int begin;
    int end;
  };
  // One pixel that samples a cell: what it shows less what the cells around give it, and the
  // weights of the cell's own pixels in it (bit 0 to 127 of the glyph, row by row).
  struct Term {
    int bit;
    float weight;
  };
  struct Pixel {
    float rest;
    int terms;
    std::array<Term, 4> term;
  };

  static Sample axis(int pixel, int picture_size, int drawn_size) {
    const float at = (pixel + 0.5f) * picture_size / drawn_size - 0.5f;
    const float first = std::floor(at);
    return {static_cast<int>(first), at - first};
  }
  static Span span(const std::vector<Sample>& samples, int from, int to) {
    Span found{static_cast<int>(samples.size()), 0};
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
      if (samples[i].first + 1 >= from && samples[i].first < to) {
        found.begin = std::min(found.begin, i);
        found.end = i + 1;
      }
    }
    return found;
  }
  static Glyph glyph_of(const Fit& fit) {
    Glyph glyph = window::kVgaFont[static_cast<unsigned char>(fit.code)];
    if (fit.cursor) glyph[kCursorFirstRow] = glyph[kCursorFirstRow + 1] = 0xFF;
    return glyph;
  }

  bool ink(int x, int y) const {
    return x >= 0 && y >= 0 && x < kPictureWidth && y < kPictureHeight &&
           ink_[y * kPictureWidth + x];
  }
  void draw(int cell, const Glyph& glyph) {
    const int left = cell % Screen::kColumns * kGlyphWidth;
    const int top = cell / Screen::kColumns * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < kGlyphWidth; ++x) {
        ink_[(top + y) * kPictureWidth + left + x] = (glyph[y] & (0x80 >> x)) != 0;
      }
    }
  }

  // The pixels that sample `cell`, with the cell itself blank in the picture.
  std::vector<Pixel> pixels_of(int cell, Span across, Span down) {
    draw(cell, Glyph{});
    const int left = cell % Screen::kColumns * kGlyphWidth;
    const int top = cell / Screen::kColumns * kGlyphHeight;
    std::vector<Pixel> pixels;
    for (int y = down.begin; y < down.end; ++y) {
      for (int x = across.begin; x < across.end; ++x) {
        Pixel pixel{observed_[y * width_ + x], 0, {}};
        const Sample& column = columns_[x];
        const Sample& row = rows_[y];
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            const int px = column.first + dx;
            const int py = row.first + dy;
            const float weight = kInk * (dx ? column.weight : 1 - column.weight) *
                                 (dy ? row.weight : 1 - row.weight);
            if (px >= left && px < left + kGlyphWidth && py >= top && py < top + kGlyphHeight) {
              pixel.term[pixel.terms++] = {(py - top) * kGlyphWidth + px - left, weight};
            } else if (ink(px, py)) {
              pixel.rest -= weight;
            }
          }
        }
        pixels.push_back(pixel);
      }
    }
    return pixels;
  }

  static float error(const std::vector<Pixel>& pixels, const Glyph& glyph) {
    float sum = 0;
    for (const Pixel& pixel : pixels) {
      float difference = pixel.rest;
      for (int i = 0; i < pixel.terms; ++i) {
        const Term& term = pixel.term[i];
        if (glyph[term.bit / kGlyphWidth] & (0x80 >> term.bit % kGlyphWidth)) {
          difference -= term.weight;
        }
      }
      sum += difference * difference;
    }
    return sum / static_cast<float>(std::max<std::size_t>(1, pixels.size()));
  }

  // The glyph that explains `cell` best: a blank where no pixel around it holds ink; printable
  // ASCII first, the other codes and the cursor only when that does not fit.
  Fit fit(int cell) {
    const int left = cell % Screen::kColumns * kGlyphWidth;
    const int top = cell / Screen::kColumns * kGlyphHeight;
    const Span across = span(columns_, left, left + kGlyphWidth);
    const Span down = span(rows_, top, top + kGlyphHeight);
    bool dark = true;
    for (int y = down.begin; y < down.end && dark; ++y) {
      for (int x = across.begin; x < across.end && dark; ++x) {
        dark = observed_[y * width_ + x] <= kNoInk;
      }
    }
    Fit best;
    if (dark) return best;
    const std::vector<Pixel> pixels = pixels_of(cell, across, down);
    best.error = std::numeric_limits<float>::max();
    const auto take = [&](int code, bool cursor) {
      const Fit candidate{static_cast<char>(code), cursor, 0, false};
      const float found = error(pixels, glyph_of(candidate));
      if (found < best.error) best = {candidate.code, cursor, found, false};
    };
    for (int code = 32; code < 127; ++code) take(code, false);
    for (int code = 0; code < 256 && best.error > kGoodFit; ++code) {
      if (code < 32 || code >= 127) take(code, false);
    }
    for (int code = 32; code < 127 && best.error > kGoodFit; ++code) take(code, true);
    return best;
  }

  int width_;
  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
  std::vector<float> observed_;
  std::vector<uint8_t> ink_ = std::vector<uint8_t>(kPictureWidth * kPictureHeight);
};

}  // namespace

Screen read_scaled_screen(const Image& image, const window::PicturePlace& place) {
  return ScaledReader(image, place).read();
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
