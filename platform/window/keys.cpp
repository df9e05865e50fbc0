#include "keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <array>

#include "cp437.h"
#include "runtime.h"

namespace window {

namespace {

constexpr int kNoKey = rt::Runtime::kNoKey;
constexpr int extended(int code) { return rt::kExtendedKey + code; }
constexpr KeyAction press(int key) { return {KeyAction::Kind::key, key}; }
constexpr KeyAction act(KeyAction::Kind kind) { return {kind, kNoKey}; }

constexpr int kDeleteCharacter = 127;  // the text of the Delete key
constexpr int kEnter = 13;

// The PC extended code of each key that gives no text and has one. Every other such key (Shift,
// Ctrl, Alt, Super, the lock keys alone, Print Screen, Menu and the like) gives no code.
struct ExtendedKey {
  KeySym keysym;
  int pc_code;
};
constexpr std::array<ExtendedKey, 34> kExtendedKeys = {{
    {XK_F1, 59},           {XK_F2, 60},       {XK_F3, 61},        {XK_F4, 62},
    {XK_F5, 63},           {XK_F6, 64},       {XK_F7, 65},        {XK_F8, 66},
    {XK_F9, 67},           {XK_F10, 68},      {XK_F11, 133},      {XK_F12, 134},
    {XK_ISO_Left_Tab, 15},  // Shift+Tab
    {XK_Home, 71},         {XK_KP_Home, 71},  {XK_Up, 72},        {XK_KP_Up, 72},
    {XK_Prior, 73},        {XK_KP_Prior, 73}, {XK_Left, 75},      {XK_KP_Left, 75},
    {XK_KP_Begin, 76},     {XK_Right, 77},    {XK_KP_Right, 77},  {XK_End, 79},
    {XK_KP_End, 79},       {XK_Down, 80},     {XK_KP_Down, 80},   {XK_Next, 81},
    {XK_KP_Next, 81},      {XK_Insert, 82},   {XK_KP_Insert, 82}, {XK_KP_Delete, 83},
    {XK_Delete, 83},  // when it gives no text
}};

KeyAction text_key(int character, unsigned state) {
  if (character == kEnter && (state & Mod1Mask)) return act(KeyAction::Kind::toggle_full_screen);
  if (character == kDeleteCharacter) return press(extended(83));
  const auto code = cp437_from_unicode(static_cast<char32_t>(character));
  return press(code ? *code : kNoKey);
}

}  // namespace

KeyAction key_action(unsigned long keysym, int character, unsigned state) {
  if (character != kNoText) return text_key(character, state);
  const bool control = (state & ControlMask) != 0;  // Num Lock and Caps Lock bits do not count
  switch (keysym) {
    case XK_F4:
      if (state & Mod1Mask) return act(KeyAction::Kind::end);  // Alt+F4
      break;
    case XK_Num_Lock:
      if (control) return act(KeyAction::Kind::pause);
      break;
    case XK_Pause: return act(control ? KeyAction::Kind::end : KeyAction::Kind::pause);
    case XK_Break: return act(KeyAction::Kind::end);  // Ctrl+Pause
    case XK_Scroll_Lock:
      if (control) return act(KeyAction::Kind::end);
      break;
  }
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.keysym == keysym) return press(extended(key.pc_code));
  }
  return press(kNoKey);
}

}  // namespace window
