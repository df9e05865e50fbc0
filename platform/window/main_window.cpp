#include "main_window.h"

#include <GL/glew.h>
// glew.h before the other GL headers
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace window {

namespace {

constexpr int kTimerMs = 50;         // opens posted boxes, takes the keys that freeglut drops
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

MainWindow::MainWindow(rt::Runtime& runtime, FrameExchange& frames, MessageBoxes& boxes)
    : runtime_(runtime), frames_(frames), boxes_(boxes) {}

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
  glutKeyboardFuncUcall(on_key, this);
  glutSpecialFuncUcall(on_special, this);
  glutCloseFuncUcall(on_close, this);
  start_gl();
  const char* display_name = XDisplayString(glXGetCurrentDisplay());
  if (!raw_keys_.open(display_name, owner_.x_window) ||
      !frames_.wake(display_name, owner_.x_window)) {
    fail_to_open("no further connection to the display");
  }
  glutTimerFuncUcall(kTimerMs, on_timer, 0, this);
}

void MainWindow::run() { glutMainLoop(); }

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

void MainWindow::tick() {
  boxes_.open_posted(owner_);
  if (owner_.glut_window != 0) {
    KeyAction action;
    while (raw_keys_.next(action)) {
      if (!boxes_.any_open()) apply(action);
    }
  }
  glutTimerFuncUcall(kTimerMs, on_timer, 0, this);
}

void MainWindow::apply(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::Kind::key: runtime_.key_down(action.key); break;
    case KeyAction::Kind::pause: runtime_.pause_key(); break;
    case KeyAction::Kind::end: runtime_.request_end(); break;
    case KeyAction::Kind::toggle_full_screen:
      glutSetWindow(owner_.glut_window);
      glutFullScreenToggle();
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
  }
}

void MainWindow::on_key(unsigned char key, int, int, void* self) {
  MainWindow& window = window_of(self);
  if (!window.boxes_.any_open()) window.apply(character_key(key, glutGetModifiers()));
}

void MainWindow::on_special(int key, int, int, void* self) {
  MainWindow& window = window_of(self);
  if (!window.boxes_.any_open()) window.apply(special_key(key, glutGetModifiers()));
}

// The window manager's close request. freeglut destroys the window after this and it cannot be
// refused: the program ends through the render loop's shutdown, and the process lives on until
// then, with any open box.
void MainWindow::on_close(void* self) {
  MainWindow& window = window_of(self);
  window.owner_ = BoxOwner{};
  window.frames_.stop_waking();
  window.runtime_.request_end();
}

void MainWindow::on_timer(int, void* self) { window_of(self).tick(); }

}  // namespace window
