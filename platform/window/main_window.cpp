#include "main_window.h"

#include <GL/glew.h>
// glew.h before the other GL headers
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "picture_place.h"
#include "x_errors.h"

namespace window {

namespace {

constexpr int kTextureWidth = 1024;  // OpenGL 1.1 textures have power-of-two sizes
constexpr int kTextureHeight = 512;
constexpr float kPictureRight = static_cast<float>(kPictureWidth) / kTextureWidth;
constexpr float kPictureBottom = static_cast<float>(kPictureHeight) / kTextureHeight;

[[noreturn]] void fail_to_open(const char* reason) {
  std::fprintf(stderr, "cardgame: cannot open the window: %s\n", reason);
  std::fflush(stderr);
  _exit(1);
}

// freeglut's fatal errors (no display, no visual with the display mode) end here.
void on_glut_error(const char* format, va_list arguments, void*) {
  char reason[512];
  std::vsnprintf(reason, sizeof reason, format, arguments);
  fail_to_open(reason);
}

MainWindow& window_of(void* self) { return *static_cast<MainWindow*>(self); }

}  // namespace

MainWindow::MainWindow(rt::Runtime& runtime, FrameExchange& frames, MessageBoxes& boxes,
                       WakeUp& wake)
    : runtime_(runtime), frames_(frames), boxes_(boxes), wake_(wake) {}

void MainWindow::open(const char* program) {
  glutInitErrorFuncUcall(on_glut_error, nullptr);
  // The game takes no command-line options: freeglut sees the program's name only.
  int argc = 1;
  char* argv[] = {const_cast<char*>(program), nullptr};
  glutInit(&argc, argv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  // freeglut drops the multisampling itself when no visual offers it.
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
  glutInitWindowSize(kPictureWidth, kPictureHeight);
  {
    const HintsOnNextMap hints;
    owner_.glut_window = glutCreateWindow("Untitled");
  }
  owner_.x_window = glXGetCurrentDrawable();

  glutDisplayFuncUcall(on_display, this);
  glutReshapeFuncUcall(on_reshape, this);
  glutCloseFuncUcall(on_close, this);
  if (!connection_.open(owner_.x_window)) fail_to_open("no further connection to the display");
  install_x_error_handlers(runtime_, boxes_);
  boxes_.attach(owner_, connection_,
                [this](const std::function<bool()>& done) { run_until(done); });
  start_gl();
  // A manager may have sized the window before the connection listened.
  int width = width_, height = height_;
  connection_.main_size(width, height);
  take_size(width, height);
}

void MainWindow::run() {
  while (owner_.glut_window != 0 || boxes_.any_open()) step();
}

void MainWindow::run_until(const std::function<bool()>& done) {
  while (!done()) step();
}

// One pass of the loop. freeglut's events come first: a connection that has died mostly ends the
// program there (x_errors.h) before the window's destruction, which the killing caused, is seen
// below. When the destruction comes first, the close it means ends the program with the lost
// connection's status all the same.
void MainWindow::step() {
  if (glut_passes_ > 0) --glut_passes_;
  glutMainLoopEvent();
  take_events();
  if (wake_.drain()) {
    boxes_.open_posted();
    draw_owed_ = draw_owed_ || frames_.fresh();
  }
  if (draw_owed_ && owner_.glut_window != 0) draw();
  if (glut_passes_ == 0) wait();
}

// Sleeps until one of the descriptors has something; not at all while Xlib holds queued events.
void MainWindow::wait() {
  if (connection_.queued()) return;
  pollfd sources[] = {{connection_.glut_fd(), POLLIN, 0},
                      {connection_.own_fd(), POLLIN, 0},
                      {wake_.fd(), POLLIN, 0}};
  while (poll(sources, std::size(sources), -1) < 0 && errno == EINTR) {
  }
}

// Key presses reach the runtime only while the main window is there and no box is open.
void MainWindow::take_events() {
  WindowEvent event;
  while (connection_.next(event)) {
    switch (event.kind) {
      case WindowEvent::Kind::window_destroyed: close(); break;
      case WindowEvent::Kind::exposed: draw_owed_ = true; break;
      case WindowEvent::Kind::resized:
        if (owner_.glut_window != 0) take_size(event.width, event.height);
        break;
      case WindowEvent::Kind::focused: boxes_.main_window_focused(); break;
      case WindowEvent::Kind::box: boxes_.handle(event.window, event.input); break;
      case WindowEvent::Kind::key:
        if (owner_.glut_window != 0 && !boxes_.any_open()) apply(event.action);
        break;
    }
  }
}

void MainWindow::start_gl() {
  const GLenum status = glewInit();
  if (status != GLEW_OK) {
    boxes_.post("Alert", reinterpret_cast<const char*>(glewGetErrorString(status)),
                rt::BoxStyle::ok_system_modal);
  }
  // The picture is a plain texture; framebuffer objects are asked for but not needed.
  glewIsSupported("GL_EXT_framebuffer_object");
  GLuint texture = 0;  // the one texture of the window's context, bound for good
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Sharp pixels at whole scales; scaled down, each pixel of the window averages the picture's.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Black beyond the picture, which a scaled-down picture's edge takes in.
  const std::vector<Pixel> black(static_cast<std::size_t>(kTextureWidth) * kTextureHeight,
                                 kVgaPalette[0]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureWidth, kTextureHeight, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, black.data());
  glEnable(GL_TEXTURE_2D);
  // The GL driver (Mesa's, for one) takes the window's size when the context is made current and
  // afresh after each swap. A manager that resizes the window before the first picture would have
  // that picture drawn at the old size, out of sight; after one swap it is drawn at the new size.
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

void MainWindow::apply(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::Kind::key: runtime_.key_down(action.key); break;
    case KeyAction::Kind::pause: runtime_.pause_key(); break;
    case KeyAction::Kind::end: runtime_.request_end(); break;
    case KeyAction::Kind::toggle_full_screen: toggle_full_screen(); break;
  }
}

// Full screen, the window's size hints make room for the screen first; back in the window, they
// are fixed again once the request to leave has gone (take_size), so a manager never sees a
// fixed size on a full-screen window.
void MainWindow::toggle_full_screen() {
  glutSetWindow(owner_.glut_window);
  full_screen_wanted_ = !glutGet(GLUT_FULL_SCREEN);
  if (full_screen_wanted_ && size_hints_ != SizeHints::full_screen) {
    size_hints_ = SizeHints::full_screen;
    set_size_hints(glXGetCurrentDisplay(), owner_.x_window, size_hints_);
  }
  glutFullScreenToggle();
  glut_passes_ = 2;  // the toggle, then the resize it queues for freeglut's next pass
}

// freeglut asks for a picture: the loop draws it after this pass.
void MainWindow::on_display(void* self) { window_of(self).draw_owed_ = true; }

// Uploads the newest picture when one came, and draws the whole picture in the window.
void MainWindow::draw() {
  draw_owed_ = false;
  glutSetWindow(owner_.glut_window);
  if (frames_.take(picture_)) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPictureWidth, kPictureHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, picture_.data());
  }
  glViewport(0, 0, width_, height_);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!picture_.empty()) {
    const PicturePlace place = place_picture(width_, height_);
    glViewport(place.left, height_ - place.top - place.height, place.width, place.height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, kPictureBottom);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(kPictureRight, kPictureBottom);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(kPictureRight, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
  }
  glutSwapBuffers();
}

// freeglut takes its size from every ConfigureNotify, a manager's synthetic ones too, which may
// claim a size the window does not have: the size that counts comes from take_size.
void MainWindow::on_reshape(int, int, void* self) { window_of(self).draw_owed_ = true; }

// The window's real size changed. The window keeps the picture's size: it asks for it once per
// size a manager gives (a manager may refuse it, and then the picture fits the size it gave);
// full screen it takes the screen's.
void MainWindow::take_size(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  draw_owed_ = true;
  glutSetWindow(owner_.glut_window);
  if (full_screen_wanted_ || glutGet(GLUT_FULL_SCREEN)) return;
  if (size_hints_ != SizeHints::fixed) {
    size_hints_ = SizeHints::fixed;
    set_size_hints(glXGetCurrentDisplay(), owner_.x_window, size_hints_);
  }
  if (width != kPictureWidth || height != kPictureHeight) {
    glutReshapeWindow(kPictureWidth, kPictureHeight);
    glut_passes_ = std::max(glut_passes_, 1);
  }
}

// Another program destroyed the window: that is the close request too. freeglut does not notice
// by itself; it forgets the window here (its requests about it fail harmlessly, x_errors.h).
void MainWindow::close() {
  const int glut_window = owner_.glut_window;
  if (glut_window == 0) return;
  on_close(this);
  glutDestroyWindow(glut_window);
}

// The window manager's close request. freeglut destroys the window after this and it cannot be
// refused: the program ends through the render loop's shutdown, and the process lives on until
// then. A box still open stays until it is answered; no further box opens.
void MainWindow::on_close(void* self) {
  MainWindow& window = window_of(self);
  window.owner_ = BoxOwner{};
  window.boxes_.close();
  window.runtime_.request_end();
}

}  // namespace window
