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
  owner_.glut_window = glutCreateWindow("Untitled");
  owner_.x_window = glXGetCurrentDrawable();

  glutDisplayFuncUcall(on_display, this);
  glutReshapeFuncUcall(on_reshape, this);
  glutCloseFuncUcall(on_close, this);
  if (!connection_.open(owner_.x_window)) fail_to_open("no further connection to the display");
  install_x_error_handlers(runtime_, boxes_);
  boxes_.attach(owner_, connection_,
                [this](const std::function<bool()>& done) { run_until(done); });
  start_gl();
}

void MainWindow::run() {
  while (owner_.glut_window != 0 || boxes_.any_open()) step();
}

void MainWindow::run_until(const std::function<bool()>& done) {
  while (!done()) step();
}

// One pass of the loop. freeglut's events come first: a connection that has died ends the program
// there (x_errors.h) before the window's destruction, which the killing caused, is seen below.
void MainWindow::step() {
  if (glut_passes_ > 0) --glut_passes_;
  glutMainLoopEvent();
  take_events();
  if (wake_.drain()) {
    boxes_.open_posted();
    if (owner_.glut_window != 0 && frames_.fresh()) {
      glutPostWindowRedisplay(owner_.glut_window);
      glut_passes_ = std::max(glut_passes_, 1);
    }
  }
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureWidth, kTextureHeight, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glEnable(GL_TEXTURE_2D);
}

void MainWindow::apply(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::Kind::key: runtime_.key_down(action.key); break;
    case KeyAction::Kind::pause: runtime_.pause_key(); break;
    case KeyAction::Kind::end: runtime_.request_end(); break;
    case KeyAction::Kind::toggle_full_screen:
      glutSetWindow(owner_.glut_window);
      glutFullScreenToggle();
      glut_passes_ = 2;  // the toggle, then the resize it queues for freeglut's next pass
      break;
  }
}

// Uploads the newest picture when one came (the render loop's wake-up brings it here), and draws
// it 1:1 in the window; full screen, at the largest whole scale that fits, centred on black.
void MainWindow::on_display(void* self) {
  MainWindow& window = window_of(self);
  if (window.frames_.take(window.picture_)) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPictureWidth, kPictureHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, window.picture_.data());
  }
  glViewport(0, 0, window.width_, window.height_);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!window.picture_.empty()) {
    const int scale =
        std::max(1, std::min(window.width_ / kPictureWidth, window.height_ / kPictureHeight));
    glViewport((window.width_ - kPictureWidth * scale) / 2,
               (window.height_ - kPictureHeight * scale) / 2, kPictureWidth * scale,
               kPictureHeight * scale);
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

// The window keeps the picture's size; full screen it takes the screen's.
void MainWindow::on_reshape(int width, int height, void* self) {
  MainWindow& window = window_of(self);
  window.width_ = width;
  window.height_ = height;
  if (!glutGet(GLUT_FULL_SCREEN) && (width != kPictureWidth || height != kPictureHeight)) {
    glutReshapeWindow(kPictureWidth, kPictureHeight);
    window.glut_passes_ = std::max(window.glut_passes_, 1);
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
