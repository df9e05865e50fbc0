#include "keys.h"

#include <GL/freeglut.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

#include "cp437.h"
#include "runtime.h"

namespace window {

namespace {

constexpr int kNoKey = rt::Runtime::kNoKey;
constexpr int extended(int code) { return rt::kExtendedKey + code; }
constexpr KeyAction press(int key) { return {KeyAction::Kind::key, key}; }

constexpr int kDeleteCharacter = 127;  // what freeglut reports for the Delete key
constexpr int kEnter = 13;

// The PC extended code of each freeglut special key that has one. Every other special key
// (Shift, Ctrl, Alt, Super and Num Lock alone) gives no code.
struct SpecialKey {
  int glut_key;
  int pc_code;
};
constexpr std::array<SpecialKey, 23> kSpecialKeys = {{
    {GLUT_KEY_F1, 59},        {GLUT_KEY_F2, 60},     {GLUT_KEY_F3, 61},      {GLUT_KEY_F4, 62},
    {GLUT_KEY_F5, 63},        {GLUT_KEY_F6, 64},     {GLUT_KEY_F7, 65},      {GLUT_KEY_F8, 66},
    {GLUT_KEY_F9, 67},        {GLUT_KEY_F10, 68},    {GLUT_KEY_F11, 133},    {GLUT_KEY_F12, 134},
    {GLUT_KEY_HOME, 71},      {GLUT_KEY_UP, 72},     {GLUT_KEY_PAGE_UP, 73}, {GLUT_KEY_LEFT, 75},
    {GLUT_KEY_BEGIN, 76},     {GLUT_KEY_RIGHT, 77},  {GLUT_KEY_END, 79},     {GLUT_KEY_DOWN, 80},
    {GLUT_KEY_PAGE_DOWN, 81}, {GLUT_KEY_INSERT, 82}, {GLUT_KEY_DELETE, 83},
}};

// The keysyms that freeglut turns into special keys when XLookupString gives no text for them.
constexpr std::array<KeySym, 41> kFreeglutSpecialKeysyms = {
    XK_F1,        XK_F2,        XK_F3,       XK_F4,       XK_F5,        XK_F6,      XK_F7,
    XK_F8,        XK_F9,        XK_F10,      XK_F11,      XK_F12,       XK_Left,    XK_Up,
    XK_Right,     XK_Down,      XK_KP_Left,  XK_KP_Up,    XK_KP_Right,  XK_KP_Down, XK_Prior,
    XK_Next,      XK_KP_Prior,  XK_KP_Next,  XK_Home,     XK_End,       XK_KP_Home, XK_KP_End,
    XK_Insert,    XK_KP_Insert, XK_Num_Lock, XK_KP_Begin, XK_KP_Delete, XK_Shift_L, XK_Shift_R,
    XK_Control_L, XK_Control_R, XK_Alt_L,    XK_Alt_R,    XK_Super_L,   XK_Super_R,
};

bool freeglut_reports(KeySym keysym, bool gives_text) {
  return gives_text || std::find(kFreeglutSpecialKeysyms.begin(), kFreeglutSpecialKeysyms.end(),
                                 keysym) != kFreeglutSpecialKeysyms.end();
}

}  // namespace

KeyAction character_key(unsigned char character, int glut_modifiers) {
  if (character == kEnter && (glut_modifiers & GLUT_ACTIVE_ALT)) {
    return {KeyAction::Kind::toggle_full_screen, kNoKey};
  }
  if (character == kDeleteCharacter) return press(extended(83));
  const auto code = cp437_from_unicode(character);
  return press(code ? *code : kNoKey);
}

KeyAction special_key(int glut_key, int glut_modifiers) {
  if (glut_key == GLUT_KEY_F4 && (glut_modifiers & GLUT_ACTIVE_ALT)) {
    return {KeyAction::Kind::end, kNoKey};
  }
  if (glut_key == GLUT_KEY_NUM_LOCK && (glut_modifiers & GLUT_ACTIVE_CTRL)) {
    return {KeyAction::Kind::pause, kNoKey};
  }
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.glut_key == glut_key) return press(extended(special.pc_code));
  }
  return press(kNoKey);
}

bool raw_key(KeySym keysym, bool gives_text, unsigned state, KeyAction& action) {
  if (freeglut_reports(keysym, gives_text)) return false;
  const bool control = (state & ControlMask) != 0;  // Num Lock and Caps Lock bits do not count
  switch (keysym) {
    case XK_Pause:
      action = {control ? KeyAction::Kind::end : KeyAction::Kind::pause, kNoKey};
      break;
    case XK_Break: action = {KeyAction::Kind::end, kNoKey}; break;
    case XK_Scroll_Lock:
      action = control ? KeyAction{KeyAction::Kind::end, kNoKey} : press(kNoKey);
      break;
    case XK_ISO_Left_Tab:
      action = press(extended(15));  // Shift+Tab
      break;
    default: action = press(kNoKey);  // Print Screen, Caps Lock, Menu, AltGr and the like
  }
  return true;
}

}  // namespace window
