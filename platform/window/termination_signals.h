#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, kill, Ctrl+C in the terminal that started the program) are
// the close request. They are blocked in every thread and read from a descriptor by the window
// thread, so no handler runs and nothing is done inside a signal.
namespace window {

class TerminationSignals {
 public:
  // Blocks the signals in the calling thread and in every thread it starts from here on; ends the
  // process with status 1 when no descriptor can be had. Construct before any other thread.
  TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;
  ~TerminationSignals();

  // Readable while one of the signals is pending.
  int fd() const { return fd_; }
  // Takes the pending signals; true when there was one.
  bool take();

 private:
  int fd_;
};

}  // namespace window
