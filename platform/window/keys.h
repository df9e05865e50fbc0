#pragma once
// What a key press in the main window does. Every press comes from one X connection, in the order
// the server delivered them, as the keysym and the text that the key gives (Latin-1), with the
// modifier state of the event.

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

// `keysym` and `state` as the key event and XLookupString give them; `character` is the first
// byte of the key's text, or kNoText when it gives none.
inline constexpr int kNoText = -1;
KeyAction key_action(unsigned long keysym, int character, unsigned state);

}  // namespace window
