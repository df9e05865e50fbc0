/*
 * Runs a test body in a forked child and reports how it ended. run_in_child makes a pipe and
 * forks. The child enters the folder, runs `prepare`, drops to `nobody` if asked, and writes the
 * body's string into the pipe. The parent reads the pipe until it closes or the deadline passes,
 * then collect() reaps the child and maps its exit status to a ChildEnd. The exit statuses
 * kCannotDropStatus and kFailedStatus are the only channel for failures, so collect() must use the
 * same values that the child passes to _exit.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "temp_folder.h"

namespace test {

namespace {

// Used as both the uid and the gid when dropping privileges.
constexpr uid_t kNobody = 65534;  // uid and gid of `nobody`
constexpr int kCannotDropStatus = 77;
constexpr int kFailedStatus = 78;

// An ordinary user stays as it is. False when the user cannot be had or cannot reach `folder`.
bool become(User user, const std::filesystem::path& folder) {
  // Only a root process switching to the unprivileged user changes identity. Supplementary groups
  // and the gid go first because they can no longer be changed once setuid has given up root.
  if (user == User::unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    return false;
  }
  // Checked as the user the process now is: the folder must be searchable for the body to work
  // inside it.
  return access(folder.c_str(), X_OK) == 0;
}

void send_all(int out, const std::string& text) {
  const char* bytes = text.data();
  std::size_t length = text.size();
  while (length > 0) {
    // A pipe write may take only part of the text, so the loop advances past what was sent until
    // nothing is left.
    const ssize_t sent = ::write(out, bytes, length);
    if (sent < 0 && errno == EINTR) continue;
    // _exit rather than exit keeps the child from running the parent's atexit handlers and
    // flushing stdio buffers copied by fork.
    if (sent <= 0) _exit(kFailedStatus);
    bytes += sent;
    length -= static_cast<std::size_t>(sent);
  }
}

[[noreturn]] void child_main(int out, const std::filesystem::path& folder, User user,
                             const std::function<std::string()>& body,
                             const std::function<void()>& prepare) {
  try {
    // Done while still the original user, before become() checks that `nobody` can search the
    // folder.
    chmod(folder.c_str(), 0777);  // reachable and writable by the unprivileged user
    // The test's own working directory (the build tree) may be closed to that user.
    if (chdir(folder.c_str()) != 0) _exit(kFailedStatus);
    // `prepare` runs with the original identity, so it can set up files the unprivileged body may
    // not create itself.
    if (prepare) prepare();
    if (!become(user, folder)) _exit(kCannotDropStatus);
    send_all(out, body());
  } catch (const std::exception& failure) {
    // Exceptions from `prepare` or `body` end up here. Only the message reaches stderr; the parent
    // sees just kFailedStatus.
    std::fprintf(stderr, "child failed: %s\n", failure.what());
    _exit(kFailedStatus);
  }
  _exit(0);
}

// Everything the child sends until it closes the pipe; nothing when the deadline comes first.
std::optional<std::string> receive_until_closed(int in, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string received;
  for (;;) {
    // The remaining time is recomputed on each pass, so interrupted or partial reads never extend
    // the overall deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{in, POLLIN, 0};
    // A deadline already passed becomes a zero timeout, so poll only checks and does not block.
    const int count = poll(&ready, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (count < 0 && errno == EINTR) continue;
    // A poll result of 0 means the deadline came first. The caller treats the missing string as a
    // hung child.
    if (count <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t got = ::read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 is end of file: every write end is closed, normally because the child exited. A
    // read error also ends the loop with what has arrived so far.
    if (got <= 0) return received;
    received.append(chunk, static_cast<std::size_t>(got));
  }
}

ChildRun collect(pid_t child, std::optional<std::string> received) {
  if (!received) {
    // The child is killed and reaped, so no zombie remains after a run that timed out.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return {ChildEnd::failed, {}, "still running after the deadline: an operation blocked"};
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Example: a child that exits with _exit(kCannotDropStatus) is reported as cannot_drop rather
  // than failed, which lets tests skip instead of failing.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropStatus) {
    return {ChildEnd::cannot_drop, {}, "cannot become the unprivileged user"};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {ChildEnd::failed, {}, "child ended with wait status " + std::to_string(status)};
  }
  return {ChildEnd::done, std::move(*received), ""};
}

}  // namespace

ChildRun run_in_child(const std::filesystem::path& folder, User user,
                      const std::function<std::string()>& body,
                      const std::function<void()>& prepare, std::chrono::milliseconds deadline) {
  int ends[2];
  // O_CLOEXEC keeps both pipe ends out of any program the child might exec.
  if (pipe2(ends, O_CLOEXEC) != 0) return {ChildEnd::failed, {}, "pipe2 failed"};
  // Flushes every stdio stream so buffered output is not written twice, once by each process after
  // fork.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return {ChildEnd::failed, {}, "fork failed"};
  if (child == 0) {
    close(ends[0]);
    // child_main never returns, so the child never reaches the parent's code below.
    child_main(ends[1], folder, user, body, prepare);
  }
  // The parent must close its copy of the write end; otherwise the read would never see end of
  // file and every run would hit the deadline.
  close(ends[1]);
  std::optional<std::string> received = receive_until_closed(ends[0], deadline);
  close(ends[0]);
  return collect(child, std::move(received));
}

bool unprivileged_user_available() {
  TempFolder folder(TempFolder::Under::system_tmp);
  // An empty body makes the run succeed only if become() worked and the temp folder was reachable
  // as `nobody`.
  return run_in_child(folder.path(), User::unprivileged, [] { return std::string(); }).end ==
         ChildEnd::done;
}

}  // namespace test
