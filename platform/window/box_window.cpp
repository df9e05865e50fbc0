#include "box_window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "vga_font.h"

namespace window {

namespace {

constexpr Pixel kFace = rgb(0xC0C0C0);
constexpr Pixel kInk = rgb(0x000000);
constexpr unsigned char kEnter = 13;
constexpr unsigned char kTab = 9;
constexpr unsigned char kEscape = 27;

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

BoxWindow& box_of(void* box) { return *static_cast<BoxWindow*>(box); }

// `pixel` in the pixel format of a TrueColor visual.
unsigned long x_pixel(Pixel pixel, const Visual& visual) {
  const auto channel = [pixel](int byte, unsigned long mask) {
    const unsigned long value = pixel >> (8 * byte) & 0xFF;  // red, green, blue in memory order
    const int bits = std::min(__builtin_popcountl(mask), 8);
    return (value >> (8 - bits)) << __builtin_ctzl(mask);
  };
  return channel(0, visual.red_mask) | channel(1, visual.green_mask) | channel(2, visual.blue_mask);
}

}  // namespace

BoxWindow::BoxWindow(const std::string& title, const std::string& text, rt::BoxStyle style,
                     std::promise<rt::BoxAnswer> answer, const BoxOwner& owner)
    : title_(title), lines_(split_lines(text)), answer_(std::move(answer)), owner_(owner) {
  if (style == rt::BoxStyle::yes_no_system_modal) {
    buttons_ = {{"Yes", rt::BoxAnswer::yes}, {"No", rt::BoxAnswer::no}};
  } else {
    buttons_ = {{"OK", rt::BoxAnswer::ok}};
  }
  std::size_t longest = 0;
  for (const std::string& line : lines_) longest = std::max(longest, line.size());
  layout_ = box_layout(longest, lines_.size(), buttons_.size());
  pixels_.resize(static_cast<std::size_t>(layout_.width) * layout_.height);
  draw();
  open_window();
}

void BoxWindow::open_window() {
  int x = (glutGet(GLUT_SCREEN_WIDTH) - layout_.width) / 2;
  int y = (glutGet(GLUT_SCREEN_HEIGHT) - layout_.height) / 2;
  if (owner_.glut_window != 0) {
    glutSetWindow(owner_.glut_window);
    x = glutGet(GLUT_WINDOW_X) + (glutGet(GLUT_WINDOW_WIDTH) - layout_.width) / 2;
    y = glutGet(GLUT_WINDOW_Y) + (glutGet(GLUT_WINDOW_HEIGHT) - layout_.height) / 2;
  }
  glutInitWindowPosition(std::max(x, 0), std::max(y, 0));
  glutInitWindowSize(layout_.width, layout_.height);
  // freeglut maps the window as it creates it. While the server serves nobody else, the window
  // gets its face and the focus, so no other program (nor the screen) sees it without them.
  Display* display = glXGetCurrentDisplay();  // freeglut's, through the window current now
  if (display) XGrabServer(display);
  window_ = glutCreateWindow(title_.c_str());
  display = glXGetCurrentDisplay();
  x_window_ = glXGetCurrentDrawable();
  if (owner_.x_window != 0) XSetTransientForHint(display, x_window_, owner_.x_window);
  XSizeHints size{};
  size.flags = PMinSize | PMaxSize;
  size.min_width = size.max_width = layout_.width;
  size.min_height = size.max_height = layout_.height;
  XSetWMNormalHints(display, x_window_, &size);
  show_face_at_once();
  // Under a window manager the window is not mapped yet: this fails harmlessly, and on_status
  // asks again once it is.
  XSetInputFocus(display, x_window_, RevertToParent, CurrentTime);
  focused_ = false;
  XUngrabServer(display);
  XFlush(display);

  glutDisplayFuncUcall(on_display, this);
  glutKeyboardFuncUcall(on_key, this);
  glutSpecialFuncUcall(on_special, this);
  glutMouseFuncUcall(on_mouse, this);
  glutCloseFuncUcall(on_close, this);
  glutWindowStatusFuncUcall(on_status, this);
}

// The face as it opens becomes the window's background, which the X server paints as soon as the
// window is mapped, before OpenGL has drawn anything.
void BoxWindow::show_face_at_once() {
  Display* display = glXGetCurrentDisplay();
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x_window_, &attributes)) return;
  const Visual* visual = attributes.visual;
  XImage* image = XCreateImage(display, attributes.visual, attributes.depth, ZPixmap, 0, nullptr,
                               layout_.width, layout_.height, 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(
      std::malloc(static_cast<std::size_t>(image->bytes_per_line) * layout_.height));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < layout_.height; ++y) {
    for (int x = 0; x < layout_.width; ++x) {
      XPutPixel(image, x, y, x_pixel(pixels_[y * layout_.width + x], *visual));
    }
  }
  const Pixmap face =
      XCreatePixmap(display, x_window_, layout_.width, layout_.height, attributes.depth);
  const GC gc = XCreateGC(display, face, 0, nullptr);
  XPutImage(display, face, gc, image, 0, 0, 0, 0, layout_.width, layout_.height);
  XSetWindowBackgroundPixmap(display, x_window_, face);
  XClearWindow(display, x_window_);  // when it is on the screen already
  XFreeGC(display, gc);
  XFreePixmap(display, face);  // the window keeps it while it is the background
  XDestroyImage(image);
}

void BoxWindow::fail() {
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
  glutDestroyWindow(window_);
}

void BoxWindow::move_focus(int step) {
  const int count = static_cast<int>(buttons_.size());
  focus_ = (focus_ + step + count) % count;
  draw();
  glutPostRedisplay();
}

int BoxWindow::button_at(int x, int y) const {
  if (y < layout_.buttons_top || y >= layout_.buttons_top + BoxLayout::kButtonHeight) return -1;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (x >= layout_.button_left[i] && x < layout_.button_left[i] + BoxLayout::kButtonWidth)
      return static_cast<int>(i);
  }
  return -1;
}

void BoxWindow::on_display(void* box) {
  const BoxWindow& self = box_of(box);
  glViewport(0, 0, self.layout_.width, self.layout_.height);
  glRasterPos2f(-1.0f, 1.0f);  // the picture's top row goes first, downwards
  glPixelZoom(1.0f, -1.0f);
  glDrawPixels(self.layout_.width, self.layout_.height, GL_RGBA, GL_UNSIGNED_BYTE,
               self.pixels_.data());
  glutSwapBuffers();
}

void BoxWindow::on_key(unsigned char key, int, int, void* box) {
  BoxWindow& self = box_of(box);
  if (key == kEnter || key == ' ') self.press(self.focus_);
  if (key == kTab) self.move_focus(1);
  if (key == kEscape && self.buttons_.size() == 1) self.press(0);
}

void BoxWindow::on_special(int key, int, int, void* box) {
  if (key == GLUT_KEY_LEFT || key == GLUT_KEY_UP) box_of(box).move_focus(-1);
  if (key == GLUT_KEY_RIGHT || key == GLUT_KEY_DOWN) box_of(box).move_focus(1);
}

void BoxWindow::on_mouse(int button, int state, int x, int y, void* box) {
  BoxWindow& self = box_of(box);
  if (button != GLUT_LEFT_BUTTON) return;
  const int at = self.button_at(x, y);
  if (state == GLUT_DOWN) {
    self.pressed_ = at;
    if (at >= 0 && at != self.focus_) self.move_focus(at - self.focus_);
  } else {
    if (at >= 0 && at == self.pressed_) self.press(at);
    self.pressed_ = -1;
  }
}

// Runs when the window goes: after an answer, or when the window manager closes it. An OK box
// closed that way is answered OK; a Yes/No box cannot go without an answer and opens again.
void BoxWindow::on_close(void* box) {
  BoxWindow& self = box_of(box);
  if (!self.answered_ && self.buttons_.size() == 1) {
    self.answered_ = true;
    self.answer_.set_value(rt::BoxAnswer::ok);
  }
  if (self.answered_) {
    self.open_ = false;
    // Without a window manager nobody else gives the focus back.
    Display* display = glXGetCurrentDisplay();
    if (self.owner_.glut_window != 0 && display) {
      XSetInputFocus(display, self.owner_.x_window, RevertToParent, CurrentTime);
    }
  } else {
    self.open_window();
  }
}

// The window is on the screen (under a window manager, once the manager has mapped it): it takes
// the keyboard focus, once.
void BoxWindow::on_status(int state, void* box) {
  BoxWindow& self = box_of(box);
  if (state == GLUT_HIDDEN || self.focused_) return;
  self.focused_ = true;
  XSetInputFocus(glXGetCurrentDisplay(), self.x_window_, RevertToParent, CurrentTime);
}

}  // namespace window
