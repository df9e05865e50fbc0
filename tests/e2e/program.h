#pragma once
// The real `cardgame` program, copied into a fresh temporary folder (its high-score file lands
// there) and run as a child process.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_folder.h"

namespace e2e {

inline constexpr char kHighScoreFile[] = "high score tovrane.dat";

class Program {
 public:
  // Copies `cardgame`.
  Program();
  // Copies `program` (another program, for comparisons).
  explicit Program(const std::filesystem::path& program);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  // Kills the program if it still runs.
  ~Program();

  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path high_score_file() const { return folder_ / kHighScoreFile; }

  // Starts the program with DISPLAY set to `display` (unset when empty); its standard error goes
  // to a file in the folder.
  void start(const std::string& display);
  pid_t pid() const { return pid_; }
  // The exit status (128 + the signal for a killed program) when the program ends within
  // `timeout`; nothing otherwise.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  // What the program wrote to standard error.
  std::string error_output() const;

 private:
  test::TempFolder folder_;
  pid_t pid_ = -1;
};

}  // namespace e2e
