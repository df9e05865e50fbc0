#pragma once
// Wakes the window thread from its wait for events: any thread (and a signal handler) may call
// wake(); the window thread sleeps on fd() and drains it before it looks at what changed.
namespace window {

class WakeUp {
 public:
  WakeUp();  // ends the process with status 1 when no descriptor can be had
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  ~WakeUp();

  // Any thread; async-signal-safe.
  void wake();
  // Window thread: readable while a wake-up is pending.
  int fd() const { return fd_; }
  // Window thread: takes back every pending wake-up; true when there was one.
  bool drain();

 private:
  int fd_;
};

}  // namespace window
