#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class TempFolder {
 public:
  // Where the folder is made: under $TMPDIR (or /tmp), or under the system's /tmp whatever
  // $TMPDIR says, where an unprivileged user can reach it.
  enum class Under { tmpdir, system_tmp };
  explicit TempFolder(Under under = Under::tmpdir);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for fixtures.
std::vector<uint8_t> read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

}  // namespace test
