#pragma once
// What a key press in the main window does. freeglut reports characters and most extended and
// modifier keys; the keys it drops (Pause, Break, Scroll Lock, Print Screen, Caps Lock, Shift+Tab
// and the like) come from the raw key events of a second X connection. Each press is handled on
// exactly one of the two paths.
#include <X11/X.h>

namespace window {

struct KeyAction {
  enum class Kind {
    key,                // runtime.key_down(key): a character, an extended key or kNoKey
    pause,              // runtime.pause_key(): Pause, Ctrl+Num Lock
    end,                // runtime.request_end(): Ctrl+Break, Ctrl+Scroll Lock, Alt+F4
    toggle_full_screen  // Alt+Enter
  };
  Kind kind;
  int key;  // for Kind::key
};

// freeglut's keyboard callback: a character (Latin-1) with the GLUT modifier bits.
KeyAction character_key(unsigned char character, int glut_modifiers);
// freeglut's special callback: a GLUT_KEY_ code with the GLUT modifier bits.
KeyAction special_key(int glut_key, int glut_modifiers);
// A raw key press whose keysym and text XLookupString gave, with the X modifier state. Returns
// false (and leaves `action` alone) when freeglut reports the key itself.
bool raw_key(KeySym keysym, bool gives_text, unsigned state, KeyAction& action);

}  // namespace window
