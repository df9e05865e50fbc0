#pragma once
// xterm as the yardstick: a terminal of 80 x 25 characters running `cat`, at the top left of an X
// server's screen, so that a typed letter comes back as its echo. Install it with
// `scripts/install-deps bench`; the game needs it for nothing else.
#include <sys/types.h>

#include <string>

namespace bench {

inline constexpr char kXtermTitle[] = "yardstick";

class Xterm {
 public:
  // Starts xterm on `display`.
  explicit Xterm(const std::string& display);
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;
  ~Xterm();  // kills it

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace bench
