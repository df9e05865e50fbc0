#pragma once
// An Xvfb server of the test's own on a display that was free.
#include <sys/types.h>

#include <string>

namespace e2e {

class XServer {
 public:
  // Starts Xvfb with one screen of `bits` per pixel, 1024 x 768, and returns once it accepts
  // connections; throws std::runtime_error otherwise.
  explicit XServer(int bits = 24);
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();

  // ":N"
  const std::string& display_name() const { return display_name_; }
  pid_t pid() const { return pid_; }

 private:
  void stop();

  pid_t pid_ = -1;
  std::string display_name_;
};

}  // namespace e2e
