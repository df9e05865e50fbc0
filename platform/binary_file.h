#pragma once
// Files addressed by number, read and written 4 bytes at a time at 1-based byte positions,
// straight to the system (no buffering). Every operation returns 0 or the runtime error number
// that its failure raises; the caller raises it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rt {

class FileTable {
 public:
  // File numbers run from 1 to kMaxFileNumber; any other number is 52 "Bad file name or number".
  static constexpr int kMaxFileNumber = 255;

  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // Opens `name` for reading and writing, else for reading only, else for writing only; never
  // truncates, creates a missing file empty, takes no lock and never blocks. On failure the
  // number stays unbound and the error follows the reason for the last refusal. A number that is
  // bound already is refused with 52 and keeps its file.
  uint32_t open(int number, const std::string& name);
  // Reads `length` bytes at `position` (from 1) into `data`. Bytes past the end of the file read
  // as 0. On failure `data` is left as it was, and the position is never written over later.
  uint32_t read(int number, int64_t position, void* data, std::size_t length);
  // Writes `length` bytes at `position` (from 1); a write past the end extends the file and the
  // bytes in between read as 0. On failure before the system wrote, the file is unchanged; a
  // write that the system takes only in part is 75. A write that reaches a refused byte (see
  // refuse_writes_from) is 75 and leaves the file unchanged.
  uint32_t write(int number, int64_t position, const void* data, std::size_t length);
  // From now until the file is closed, every write that reaches the byte at `position` (from 1)
  // or a later one is refused; the lowest position given counts. Nothing for an unbound number.
  void refuse_writes_from(int number, int64_t position);
  // Closes every open file; every number is unbound afterwards.
  void close_all();

 private:
  struct OpenFile {
    int descriptor = -1;
    bool readable = false;
    bool writable = false;
    std::optional<int64_t> refused_from;  // the first position that no write may reach
  };
  OpenFile* bound(int number);

  std::array<OpenFile, kMaxFileNumber + 1> files_{};  // index = file number; 0 is never bound
};

}  // namespace rt
