/*
 * Shows one message box and turns its input into one answer. The constructor splits the text into
 * lines, picks the buttons, computes the layout and draws the face into its own pixel buffer; show
 * opens the X window with that face. handle routes keys, mouse and window events, and press sets
 * the promise, closes the window and clears open_. answered_ makes press and fail each act at most
 * once between them, and any input that comes after is ignored.
 */
#include "box_window.h"

#include <algorithm>
#include <string_view>

#include "vga_font.h"

namespace window {

namespace {

constexpr Pixel kFace = rgb(0xC0C0C0);
constexpr Pixel kInk = rgb(0x000000);

// Each '\n' ends a line: "a\nb" gives two lines, "a\n" gives "a" and an empty line, and "" gives
// one empty line, so there is always at least one line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Drawing into a picture `width` pixels wide.
class Canvas {
 public:
  Canvas(std::vector<Pixel>& pixels, int width) : pixels_(pixels), width_(width) {}

  // Does no clipping: the rectangle must lie inside the picture.
  void fill(int left, int top, int width, int height, Pixel colour) {
    for (int y = top; y < top + height; ++y) {
      std::fill_n(&pixels_[y * width_ + left], width, colour);
    }
  }
  void outline(int left, int top, int width, int height, Pixel colour) {
    fill(left, top, width, 1, colour);
    fill(left, top + height - 1, width, 1, colour);
    fill(left, top, 1, height, colour);
    fill(left + width - 1, top, 1, height, colour);
  }
  // The text's bytes as PC characters, ink only.
  void text(int left, int top, std::string_view text, Pixel colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph& glyph = kVgaFont[static_cast<unsigned char>(text[i])];
      for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Each glyph row is a byte whose bit 7 is the leftmost column, so x = 0 tests 0x80.
          if (glyph[y] & (0x80 >> x)) {
            pixels_[(top + y) * width_ + left + static_cast<int>(i) * kGlyphWidth + x] = colour;
          }
        }
      }
    }
  }

 private:
  std::vector<Pixel>& pixels_;
  int width_;
};

}  // namespace

BoxWindow::BoxWindow(XConnection& connection, const std::string& title, const std::string& text,
                     rt::BoxStyle style, std::promise<rt::BoxAnswer> answer, const BoxOwner& owner)
    : connection_(connection),
      title_(title),
      lines_(split_lines(text)),
      answer_(std::move(answer)),
      owner_(owner) {
  // Yes comes first, so the starting focus of 0 makes it the default.
  if (style == rt::BoxStyle::yes_no_system_modal) {
    buttons_ = {{"Yes", rt::BoxAnswer::yes}, {"No", rt::BoxAnswer::no}};
  } else {
    buttons_ = {{"OK", rt::BoxAnswer::ok}};
  }
  std::size_t longest = 0;
  for (const std::string& line : lines_) longest = std::max(longest, line.size());
  // Two buttons need 2 * (80 + 12) - 12 = 172 pixels; with short text the width is the minimum
  // 240, and the buttons start at (240 - 172) / 2 = 34 and 34 + 92 = 126.
  layout_ = box_layout(longest, lines_.size(), buttons_.size());
  // The picture is sized once; every later draw repaints it in place.
  pixels_.resize(static_cast<std::size_t>(layout_.width) * layout_.height);
  draw();
}

void BoxWindow::show() {
  // Clearing asked_focus_ makes the next shown event ask for the focus again, also after a reopen
  // following destruction.
  x_window_ = connection_.open_box(title_, face(), owner_.x_window);
  asked_focus_ = false;
}

void BoxWindow::fail() {
  // The promise can be set only once; a second set_value would throw std::future_error.
  if (answered_) return;
  answered_ = true;
  answer_.set_value(rt::BoxAnswer::failed);
}

void BoxWindow::draw() {
  Canvas canvas(pixels_, layout_.width);
  canvas.fill(0, 0, layout_.width, layout_.height, kFace);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    canvas.text(BoxLayout::kTextLeft, BoxLayout::kTextTop + static_cast<int>(i) * kGlyphHeight,
                lines_[i], kInk);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& button = buttons_[i];
    const int left = layout_.button_left[i];
    canvas.outline(left, layout_.buttons_top, BoxLayout::kButtonWidth, BoxLayout::kButtonHeight,
                   kInk);
    // The focused button gets a second outline just inside the first.
    if (static_cast<int>(i) == focus_) {
      canvas.outline(left + 1, layout_.buttons_top + 1, BoxLayout::kButtonWidth - 2,
                     BoxLayout::kButtonHeight - 2, kInk);
    }
    const int label_width = static_cast<int>(std::string_view(button.label).size()) * kGlyphWidth;
    canvas.text(left + (BoxLayout::kButtonWidth - label_width) / 2,
                layout_.buttons_top + (BoxLayout::kButtonHeight - kGlyphHeight) / 2, button.label,
                kInk);
  }
}

void BoxWindow::press(int button) {
  if (answered_) return;
  answered_ = true;
  answer_.set_value(buttons_[button].answer);
  connection_.close_box(x_window_, owner_.x_window);
  open_ = false;
}

void BoxWindow::move_focus(int step) {
  const int count = static_cast<int>(buttons_.size());
  // Adding count keeps the left side non-negative: with two buttons, focus 0 and step -1 give (0 -
  // 1 + 2) % 2 = 1.
  focus_ = (focus_ + step + count) % count;
  draw();
  connection_.show_face(x_window_, face());
}

int BoxWindow::button_at(int x, int y) const {
  // -1 for a point outside the button row or in a gap between buttons.
  if (y < layout_.buttons_top || y >= layout_.buttons_top + BoxLayout::kButtonHeight) return -1;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (x >= layout_.button_left[i] && x < layout_.button_left[i] + BoxLayout::kButtonWidth)
      return static_cast<int>(i);
  }
  return -1;
}

void BoxWindow::handle(const BoxInput& input) {
  if (answered_) return;
  switch (input.kind) {
    case BoxInput::Kind::key: take_key(input.key); break;
    case BoxInput::Kind::button_down: {
      // Going down on a button moves the focus to it at once; the answer waits for release.
      pressed_ = button_at(input.x, input.y);
      if (pressed_ >= 0 && pressed_ != focus_) move_focus(pressed_ - focus_);
      break;
    }
    case BoxInput::Kind::button_up:
      // Releasing off the button the mouse went down on presses nothing.
      if (pressed_ >= 0 && button_at(input.x, input.y) == pressed_) press(pressed_);
      pressed_ = -1;
      break;
    case BoxInput::Kind::close_request:
      // Only a one-button box answers the manager's close; a Yes/No box stays.
      if (buttons_.size() == 1) press(0);
      break;
    case BoxInput::Kind::shown:
      // The focus is asked for once per opening; later shown events leave it alone.
      if (!asked_focus_) connection_.focus(x_window_);
      asked_focus_ = true;  // till the window is opened again
      break;
    case BoxInput::Kind::destroyed: show(); break;
  }
}

void BoxWindow::take_back_focus() {
  // Before the first shown event the box has not asked yet, and showing will ask for it.
  if (asked_focus_ && !answered_) connection_.focus(x_window_);
}

void BoxWindow::take_key(BoxInput::Key key) {
  switch (key) {
    case BoxInput::Key::enter:
    case BoxInput::Key::space: press(focus_); break;
    case BoxInput::Key::tab:
    case BoxInput::Key::right:
    case BoxInput::Key::down: move_focus(1); break;
    case BoxInput::Key::back_tab:
    case BoxInput::Key::left:
    case BoxInput::Key::up: move_focus(-1); break;
    case BoxInput::Key::escape:
      // Escape only answers an OK box, with its single button.
      if (buttons_.size() == 1) press(0);
      break;
    case BoxInput::Key::other: break;
  }
}

}  // namespace window
