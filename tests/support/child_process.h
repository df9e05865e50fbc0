#pragma once
// Runs a piece of a test in a forked child: for process-wide state (user, umask, limits) and for
// operations that might hang. As root, permission bits refuse nothing, so permission cases run as
// the unprivileged user `nobody`.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace test {

enum class User { self, unprivileged };
enum class ChildEnd { done, cannot_drop, failed };

struct ChildRun {
  ChildEnd end = ChildEnd::failed;
  std::string output;   // what `body` returned
  std::string problem;  // why the run failed
};

// The child makes `folder` reachable by everyone, runs `prepare` as this user, becomes `user`,
// runs `body` and sends back what it returns. It is killed when it takes longer than `deadline`
// (an operation that blocked).
ChildRun run_in_child(const std::filesystem::path& folder, User user,
                      const std::function<std::string()>& body,
                      const std::function<void()>& prepare = {},
                      std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Whether a child can become the unprivileged user and still reach a test folder made under the
// system's /tmp (TempFolder::Under::system_tmp).
bool unprivileged_user_available();
inline constexpr const char* kNoUnprivilegedUser =
    "cannot run as uid/gid 65534 (nobody) with the test folder reachable (no CAP_SETUID, or "
    "/tmp not searchable by that user), and as root permission bits refuse nothing";

}  // namespace test
