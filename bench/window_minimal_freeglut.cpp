// The yardstick for the window's start-up time and memory: a minimal freeglut window of the same
// size, title and display mode that shows one 640 x 400 texture and uploads it only once.
#include <GL/freeglut.h>

#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

void display() {
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glEnd();
  glutSwapBuffers();
}

void tick(int) { glutTimerFunc(16, tick, 0); }

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
  glutInitWindowSize(kWidth, kHeight);
  glutCreateWindow("Untitled");
  const std::vector<unsigned char> picture(kWidth * kHeight * 4, 0xAA);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture.data());
  glEnable(GL_TEXTURE_2D);
  glutDisplayFunc(display);
  glutTimerFunc(16, tick, 0);
  glutMainLoop();
}
