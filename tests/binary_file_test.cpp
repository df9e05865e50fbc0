// The file table on real files in a temporary folder. Scenarios that change process-wide state
// (user, umask, limits) or that could hang (FIFOs) run in a forked child with a deadline.
#include "binary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "errors.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Value = std::array<uint8_t, 4>;  // what one read or write moves

// The code every FileTable call here returns when it succeeds; steps compare against it like any
// other error number.
constexpr uint32_t kOk = 0;
using rt::kBadFileMode;
using rt::kBadFileNameOrNumber;
using rt::kDeviceUnavailable;
using rt::kFileNotFound;
using rt::kPathFileAccessError;
using rt::kPathNotFound;
using rt::kPermissionDenied;

// The highest file number the table accepts; the tests bind it to show that the top of the range
// works like number 1.
constexpr int kMax = rt::FileTable::kMaxFileNumber;
// Holds spaces, so every scenario also opens a name that a shell would split.
constexpr const char* kFileName = "high score tovrane.dat";
// What a read returns for bytes past the end of the file.
constexpr Value kZero = {0, 0, 0, 0};
// The bytes every write step sends; they differ from kTen's bytes, so file_after shows exactly
// where a write landed.
constexpr Value kNew = {0xA1, 0xA2, 0xA3, 0xA4};
// A read step expecting kUntouched proves that the failed read copied nothing into its target.
constexpr Value kUntouched = {0xEE, 0xEE, 0xEE, 0xEE};  // every read target holds this before
// Byte p of the file, counted from 1, holds p: a read at 7 gives 7, 8, 9, 10.
const Bytes kTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// ---- Scenarios: steps on file number 1 and what each must give. ---------------------------------

enum class Op { kOpen, kRead, kWrite, kCloseAll };

// One call on file number 1; open and close_all ignore position and value.
struct Step {
  Op op;
  int64_t position;
  uint32_t code;  // the error number the operation must return
  Value value;    // a write's bytes; for a read, the target afterwards
};

// A read step's expected target comes from the caller, while a write step always sends kNew.
constexpr Step open_gives(uint32_t code) { return {Op::kOpen, 0, code, {}}; }
constexpr Step read_gives(int64_t position, uint32_t code, Value target) {
  return {Op::kRead, position, code, target};
}
constexpr Step write_gives(int64_t position, uint32_t code) {
  return {Op::kWrite, position, code, kNew};
}
// close_all returns nothing; perform leaves its code at 0, which matches the kOk expected here.
constexpr Step close_all() { return {Op::kCloseAll, 0, kOk, {}}; }

// Runs in the child before the steps (and before it gives up root); returns the name to open.
using Setup = std::string (*)(const fs::path& folder);

// A labelled setup, the steps to run on the name it returns, and optionally the file's bytes
// afterwards.
struct Scenario {
  const char* label;
  Setup setup;
  std::vector<Step> steps;
  std::optional<Bytes> file_after;  // the bytes of folder/kFileName at the end, when checked
};

// What one step gave back.
struct Outcome {
  // Outcomes cross from the child to the parent as raw bytes, so this struct must stay trivially
  // copyable.
  uint32_t code = 0;
  Value target{};
};

// Every step uses number 1 and the name the setup returned; only open uses the name.
Outcome perform(rt::FileTable& files, const std::string& name, const Step& step) {
  Outcome outcome;
  switch (step.op) {
    case Op::kOpen: outcome.code = files.open(1, name); break;
    case Op::kRead:
      // Filled first, so a read that fails without touching the target shows kUntouched.
      outcome.target = kUntouched;
      outcome.code = files.read(1, step.position, outcome.target.data(), outcome.target.size());
      break;
    case Op::kWrite:
      outcome.code = files.write(1, step.position, step.value.data(), step.value.size());
      break;
    case Op::kCloseAll: files.close_all(); break;
  }
  return outcome;
}

// kNames follows the order of Op, which the cast indexes; a new Op needs its name here.
std::string describe(std::size_t index, const Step& step) {
  constexpr std::array kNames = {"open", "read", "write", "close_all"};
  return "step " + std::to_string(index) + ": " + kNames[static_cast<std::size_t>(step.op)] +
         " at " + std::to_string(step.position);
}

void expect_outcomes(const std::vector<Step>& steps, const std::vector<Outcome>& outcomes) {
  // Stops on a count mismatch, as when the child ended partway and sent fewer outcomes.
  ASSERT_EQ(outcomes.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(describe(i, steps[i]));
    EXPECT_EQ(outcomes[i].code, steps[i].code);
    // Only a read's target is compared; other ops leave it value-initialised.
    if (steps[i].op == Op::kRead) {
      EXPECT_EQ(outcomes[i].target, steps[i].value);
    }
  }
}

// ---- The child process. -------------------------------------------------------------------------

using test::ChildEnd;
using test::User;

// What the parent learns: how the child ended, the outcomes it sent, and a description of any
// problem.
struct ChildRun {
  ChildEnd end = ChildEnd::failed;
  std::vector<Outcome> outcomes;
  std::string problem;
};

// Runs the scenario's setup as this user, then its steps as `user`, in a child with a deadline.
ChildRun run_in_child(const fs::path& folder, const Scenario& scenario, User user) {
  // Set by the setup callback in the child before the steps run; the steps callback reads it in
  // the same child.
  std::string name;
  const test::ChildRun run = test::run_in_child(
      folder, user,
      [&] {
        // A fresh table inside the child, so its descriptors and bindings end with the child.
        rt::FileTable files;
        std::string sent;
        for (const Step& step : scenario.steps) {
          const Outcome outcome = perform(files, name, step);
          // Outcomes go out one after another as raw bytes; the parent cuts them back up by size.
          sent.append(reinterpret_cast<const char*>(&outcome), sizeof outcome);
        }
        return sent;
      },
      [&] {
        // Lets the unprivileged user reach the folder; a setup may narrow the mode again
        // afterwards.
        chmod(folder.c_str(), 0755);
        name = scenario.setup(folder);
      });
  ChildRun result{run.end, {}, run.problem};
  // Whole outcomes only; an empty output leaves the vector empty and memcpy is skipped.
  result.outcomes.resize(run.output.size() / sizeof(Outcome));
  if (!result.outcomes.empty())
    std::memcpy(result.outcomes.data(), run.output.data(), run.output.size());
  return result;
}

// The file's bytes, also when its mode keeps even its owner from reading it.
Bytes file_bytes(const fs::path& file) {
  // The 0222 and 0000 scenarios leave the file unreadable even to its owner; errors are ignored
  // here.
  std::error_code ignored;
  fs::permissions(file, fs::perms::owner_read, fs::perm_options::add, ignored);
  return test::read_file(file);
}

// Each scenario gets its own temporary folder; a child that did not end as done stops it before
// the outcomes are compared.
void check(const Scenario& scenario, User user) {
  SCOPED_TRACE(scenario.label);
  test::TempFolder folder;
  const ChildRun run = run_in_child(folder.path(), scenario, user);
  ASSERT_EQ(run.end, ChildEnd::done) << run.problem;
  expect_outcomes(scenario.steps, run.outcomes);
  if (scenario.file_after) {
    EXPECT_EQ(file_bytes(folder / kFileName), *scenario.file_after);
  }
}

// ---- Setups. ------------------------------------------------------------------------------------

std::string named(const fs::path& folder) { return (folder / kFileName).string(); }

// fs::permissions replaces the whole mode, so the umask cannot alter the mode the scenario asks
// for.
template <mode_t kMode>
std::string ten_bytes_with_mode(const fs::path& folder) {
  test::write_file(folder / kFileName, kTen);
  fs::permissions(folder / kFileName, static_cast<fs::perms>(kMode));
  return named(folder);
}

// mkfifo's mode is cut by the umask, so the mode is set again afterwards.
template <mode_t kMode>
std::string fifo_with_mode(const fs::path& folder) {
  if (mkfifo(named(folder).c_str(), kMode) != 0) throw std::runtime_error("mkfifo failed");
  fs::permissions(folder / kFileName, static_cast<fs::perms>(kMode));
  return named(folder);
}

// Binding leaves a socket file at the name for open to meet; changing the working folder is
// process-wide, which is why setups run in the child.
std::string socket_file(const fs::path& folder) {
  fs::current_path(folder);  // the socket's address is relative: a long TMPDIR still fits
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, so copying one byte less than the buffer keeps the path
  // NUL-terminated.
  std::strncpy(address.sun_path, kFileName, sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("bind failed");
  }
  return named(folder);
}

// Lowers the limit on open descriptors to the number of the next free one.
std::string no_descriptor_left(const fs::path& folder) {
  // Opening and closing /dev/null finds the lowest free descriptor, e.g. 5 when 0 to 4 are in use;
  // a limit of 5 then leaves the table's open no number to take.
  const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  close(lowest_free);
  const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
  if (lowest_free < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) {
    throw std::runtime_error("cannot lower RLIMIT_NOFILE");
  }
  return named(folder);
}

// Ten bytes, and files may not grow past 12: a 4-byte write at position 11 takes only 2 bytes.
std::string ten_bytes_limited_to_twelve(const fs::path& folder) {
  test::write_file(folder / kFileName, kTen);
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
  const rlimit limit{12, 12};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot set RLIMIT_FSIZE");
  return named(folder);
}

// Ten bytes in memory, sealed against every change; named through /proc.
std::string sealed_memory_file(const fs::path&) {
  // The bytes are written before sealing, since F_SEAL_WRITE refuses writes afterwards;
  // F_SEAL_SEAL keeps the seals from being removed, and the descriptor stays open so the /proc
  // name stays valid.
  const int sealed = memfd_create("sealed", MFD_ALLOW_SEALING);
  if (sealed < 0 || ::write(sealed, kTen.data(), kTen.size()) != 10 ||
      fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
    throw std::runtime_error("cannot make a sealed memfd");
  }
  return "/proc/self/fd/" + std::to_string(sealed);
}

// ---- Opening. -----------------------------------------------------------------------------------

TEST(FileTableOpen, OutcomeFollowsWhatTheNameIs) {
  // Each scenario's steps run in order on one table; a read or write after a failed open shows the
  // number stayed unbound, and a file_after of nullopt skips the byte check.
  const std::vector<Scenario> scenarios = {
      {"missing file: created empty",
       named,
       {open_gives(kOk), read_gives(1, kOk, kZero), close_all(), open_gives(kOk)},
       Bytes{}},
      {"existing file: opened with its bytes, also when opened again",
       ten_bytes_with_mode<0644>,
       {open_gives(kOk), read_gives(1, kOk, {1, 2, 3, 4}), close_all(), open_gives(kOk),
        read_gives(7, kOk, {7, 8, 9, 10})},
       kTen},
      {"a folder on the way is missing",
       +[](const fs::path& folder) { return (folder / "no such folder" / kFileName).string(); },
       {open_gives(kPathNotFound), read_gives(4, kBadFileNameOrNumber, kUntouched),
        write_gives(4, kBadFileNameOrNumber)},
       std::nullopt},
      {"a file on the way",
       +[](const fs::path& folder) {
         // The name passes through a regular file as if it were a folder, which the table reports
         // as a path not found.
         ten_bytes_with_mode<0644>(folder);
         return (folder / kFileName / "inner").string();
       },
       {open_gives(kPathNotFound), read_gives(4, kBadFileNameOrNumber, kUntouched)},
       kTen},
      {"a folder",
       +[](const fs::path& folder) {
         // A folder under the file's name is refused as permission denied, not as a file not
         // found.
         fs::create_directory(folder / kFileName);
         return named(folder);
       },
       {open_gives(kPermissionDenied), read_gives(4, kBadFileNameOrNumber, kUntouched),
        write_gives(4, kBadFileNameOrNumber)},
       std::nullopt},
      {"empty name",
       +[](const fs::path&) { return std::string(); },
       {open_gives(kFileNotFound)},
       std::nullopt},
      {"name longer than the system allows",
       +[](const fs::path& folder) { return (folder / std::string(300, 'x')).string(); },
       {open_gives(kFileNotFound)},
       std::nullopt},
      {"symbolic link to itself",
       +[](const fs::path& folder) {
         // A link naming itself loops when resolved, which the table reports as file not found.
         fs::create_symlink(kFileName, folder / kFileName);
         return named(folder);
       },
       {open_gives(kFileNotFound)},
       std::nullopt},
      {"no descriptor left",
       no_descriptor_left,
       {open_gives(kFileNotFound), read_gives(4, kBadFileNameOrNumber, kUntouched)},
       std::nullopt},
      {"a socket",
       socket_file,
       {open_gives(kDeviceUnavailable), read_gives(4, kBadFileNameOrNumber, kUntouched)},
       std::nullopt},
      {"a FIFO: opens at once, has no positions",
       fifo_with_mode<0666>,
       {open_gives(kOk), write_gives(1, kBadFileMode), read_gives(1, kBadFileMode, kUntouched)},
       std::nullopt},
  };
  // All run as the test's own user; the child still keeps setups such as the descriptor limit and
  // the working folder away from the test process.
  for (const Scenario& scenario : scenarios) check(scenario, User::self);
}

TEST(FileTableOpen, CreatedFileHasNormalPermissionsLessTheUmask) {
  test::TempFolder folder;
  const Scenario create{"create under umask 027",
                        +[](const fs::path& at) {
                          // Group write and every bit for others are taken away by umask 027, so
                          // the created file must end up 0640.
                          umask(027);
                          return named(at);
                        },
                        {open_gives(kOk)},
                        std::nullopt};
  // Done by hand rather than through check, so that the file's mode can be read after the child
  // ends.
  const ChildRun run = run_in_child(folder.path(), create, User::self);
  ASSERT_EQ(run.end, ChildEnd::done) << run.problem;
  expect_outcomes(create.steps, run.outcomes);
  EXPECT_EQ(fs::status(folder / kFileName).permissions(), static_cast<fs::perms>(0640));
}

// Read+write, else read-only, else write-only, as the file's and the folder's modes allow.
TEST(FileTableOpen, FallsBackToTheAccessThatIsGranted) {
  // File and folder modes hold only for a user without root's overrides, so these scenarios need
  // one to run as.
  if (!test::unprivileged_user_available()) GTEST_SKIP() << test::kNoUnprivilegedUser;
  const std::vector<Scenario> scenarios = {
      {"read-only file: reads work, writes refused",
       ten_bytes_with_mode<0444>,
       {open_gives(kOk), read_gives(4, kOk, {4, 5, 6, 7}), write_gives(4, kPathFileAccessError),
        write_gives(20, kPathFileAccessError)},
       kTen},
      {"write-only file: reads refused, writes go through",
       ten_bytes_with_mode<0222>,
       {open_gives(kOk), read_gives(4, kPathFileAccessError, kUntouched), write_gives(4, kOk),
        write_gives(8, kOk)},
       Bytes{1, 2, 3, 0xA1, 0xA2, 0xA3, 0xA4, 0xA1, 0xA2, 0xA3, 0xA4}},
      {"file without any access",
       ten_bytes_with_mode<0000>,
       {open_gives(kPermissionDenied), read_gives(4, kBadFileNameOrNumber, kUntouched),
        write_gives(4, kBadFileNameOrNumber)},
       kTen},
      {"folder that refuses creation",
       +[](const fs::path& folder) {
         // 0555 lets the folder be searched but not written, so creating the file fails.
         fs::permissions(folder, static_cast<fs::perms>(0555));
         return named(folder);
       },
       {open_gives(kPermissionDenied), read_gives(4, kBadFileNameOrNumber, kUntouched),
        write_gives(4, kBadFileNameOrNumber)},
       std::nullopt},
      {"read-only FIFO without a writer: opens at once",
       fifo_with_mode<0444>,
       {open_gives(kOk), read_gives(1, kBadFileMode, kUntouched),
        write_gives(5, kPathFileAccessError)},
       std::nullopt},
      {"write-only FIFO without a reader: refused at once",
       fifo_with_mode<0222>,
       {open_gives(kDeviceUnavailable), write_gives(1, kBadFileNameOrNumber)},
       std::nullopt},
  };
  // Setups still run as this user, so they can create files that the unprivileged user is then
  // refused.
  for (const Scenario& scenario : scenarios) check(scenario, User::unprivileged);
}

// ---- Writes the system refuses. -----------------------------------------------------------------

TEST(FileTableWrite, RefusalFollowsTheSystemsReason) {
  const std::vector<Scenario> scenarios = {
      {"device without space (/dev/full through a link)",
       +[](const fs::path& folder) {
         // /dev/full reads as zeros and refuses every write for lack of space.
         fs::create_symlink("/dev/full", folder / kFileName);
         return named(folder);
       },
       {open_gives(kOk), read_gives(1, kOk, kZero), write_gives(1, kPathFileAccessError)},
       std::nullopt},
      {"sealed file",
       sealed_memory_file,
       {open_gives(kOk), read_gives(1, kOk, {1, 2, 3, 4}), write_gives(1, kPermissionDenied),
        write_gives(11, kPermissionDenied)},
       std::nullopt},
      {"file size limit: a write taken in part, then none",
       ten_bytes_limited_to_twelve,
       {open_gives(kOk), write_gives(11, kPathFileAccessError),
        write_gives(13, kPathFileAccessError)},
       Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xA1, 0xA2}},
  };
  for (const Scenario& scenario : scenarios) check(scenario, User::self);
}

// ---- Data on a readable and writable file. ------------------------------------------------------

class FileTableData : public ::testing::Test {
 protected:
  // Every test of this fixture works on one file in its own temporary folder.
  fs::path file() const { return folder_ / kFileName; }
  // A fresh file holding `bytes`, open as number 1.
  void open_holding(const Bytes& bytes) {
    // Releases number 1 first, so open can bind it again to the rewritten file.
    files_.close_all();
    test::write_file(file(), bytes);
    ASSERT_EQ(files_.open(1, file()), kOk);
  }

  test::TempFolder folder_;
  rt::FileTable files_;
};

TEST_F(FileTableData, ReadGivesTheFileBytesAndZeroPastTheEnd) {
  struct Case {
    int64_t position;
    uint32_t code;
    Value target;
  };
  // Position p reads bytes p to p+3: position 9 gives 9 and 10 and pads with two zeros; any
  // position below 1, or one whose last byte passes the int64 range, is refused with the target
  // untouched.
  constexpr std::array kCases = {
      Case{1, kOk, {1, 2, 3, 4}},
      Case{7, kOk, {7, 8, 9, 10}},        // ends at the last byte
      Case{9, kOk, {9, 10, 0, 0}},        // straddles the end
      Case{10, kOk, {10, 0, 0, 0}},       // starts at the last byte
      Case{11, kOk, kZero},               // just past the end
      Case{1'000'000, kOk, kZero},        // far past the end
      Case{0, kBadFileMode, kUntouched},  // before the first byte
      Case{-3, kBadFileMode, kUntouched},
      Case{std::numeric_limits<int64_t>::min(), kBadFileMode, kUntouched},
      Case{std::numeric_limits<int64_t>::max(), kBadFileMode, kUntouched},  // end overflows
  };
  open_holding(kTen);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    Value target = kUntouched;
    EXPECT_EQ(files_.read(1, c.position, target.data(), target.size()), c.code);
    EXPECT_EQ(target, c.target);
  }
}

// Each write is checked through another reader while the file is still open: nothing waits in a
// buffer for the close.
TEST_F(FileTableData, WriteGoesStraightToTheFileAndFillsGapsWithZero) {
  struct Case {
    int64_t position;
    uint32_t code;
    Bytes file_after;
  };
  // Each case reopens a fresh kTen; at 14 the file ends at byte 10, so bytes 11 to 13 become zero
  // before kNew's four bytes.
  const std::array kCases = {
      Case{3, kOk, {1, 2, 0xA1, 0xA2, 0xA3, 0xA4, 7, 8, 9, 10}},
      Case{9, kOk, {1, 2, 3, 4, 5, 6, 7, 8, 0xA1, 0xA2, 0xA3, 0xA4}},  // straddles the end
      Case{11, kOk, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xA1, 0xA2, 0xA3, 0xA4}},
      Case{14, kOk, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4}},
      Case{0, kBadFileMode, kTen},
      Case{-3, kBadFileMode, kTen},
      Case{std::numeric_limits<int64_t>::max(), kBadFileMode, kTen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    open_holding(kTen);
    EXPECT_EQ(files_.write(1, c.position, kNew.data(), kNew.size()), c.code);
    // A refused write must leave the file exactly as kTen.
    EXPECT_EQ(test::read_file(file()), c.file_after);
  }
}

// A write that reaches a refused byte changes nothing; the lowest position given counts, reads
// go on as before, and closing the file lifts the refusal.
TEST_F(FileTableData, WritesThatReachARefusedByteAreRefusedUntilTheClose) {
  open_holding(kTen);
  files_.refuse_writes_from(2, 1);  // an unbound number: nothing
  // Byte 9 becomes the first refused byte; only writes whose four bytes reach it or lie beyond it
  // are refused.
  files_.refuse_writes_from(1, 9);
  files_.refuse_writes_from(1, 20);  // above the first: changes nothing
  struct Case {
    int64_t position;
    uint32_t code;
  };
  constexpr std::array kCases = {
      Case{5, kOk},                    // bytes 5 to 8
      Case{6, kPathFileAccessError},   // reaches byte 9
      Case{9, kPathFileAccessError},   // starts there
      Case{30, kPathFileAccessError},  // past the end of the file
      Case{0, kBadFileMode},           // before the first byte, as without a refusal
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(files_.write(1, c.position, kNew.data(), kNew.size()), c.code);
  }
  // Only the write at 5 landed, over bytes 5 to 8.
  EXPECT_EQ(test::read_file(file()), (Bytes{1, 2, 3, 4, 0xA1, 0xA2, 0xA3, 0xA4, 9, 10}));
  Value target = kUntouched;
  // The refused bytes can still be read.
  EXPECT_EQ(files_.read(1, 9, target.data(), target.size()), kOk);
  EXPECT_EQ(target, (Value{9, 10, 0, 0}));

  files_.close_all();
  ASSERT_EQ(files_.open(1, file()), kOk);
  EXPECT_EQ(files_.write(1, 9, kNew.data(), kNew.size()), kOk);
}

// The table keeps no copy between reads: the second read returns what another writer put in after
// the first.
TEST_F(FileTableData, ReadSeesWhatOthersWroteMeanwhile) {
  open_holding(kTen);
  Value target = kUntouched;
  ASSERT_EQ(files_.read(1, 1, target.data(), target.size()), kOk);
  // Replaces the whole file with four bytes, which the second read at position 1 must return.
  test::write_file(file(), {9, 8, 7, 6});
  EXPECT_EQ(files_.read(1, 1, target.data(), target.size()), kOk);
  EXPECT_EQ(target, (Value{9, 8, 7, 6}));
}

// ---- File numbers and descriptors. --------------------------------------------------------------

// The descriptors of this process that refer to `file`.
std::vector<int> descriptors_of(const fs::path& file) {
  // Resolves the folder to an absolute path with its links followed, the form the /proc links
  // name.
  const fs::path target = fs::weakly_canonical(file);
  std::vector<int> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor that closes while the folder is listed gives an error and an empty path, which
    // matches nothing.
    std::error_code gone;
    if (fs::read_symlink(entry.path(), gone) == target) {
      found.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return found;
}

// The same fixture under another name, for the tests about file numbers.
class FileTableNumbers : public FileTableData {};

TEST_F(FileTableNumbers, UnboundOrInvalidNumbersAreBadFileNumbers) {
  // With only number 2 bound, every other number, unbound or out of range, gives the same error
  // and copies nothing.
  ASSERT_EQ(files_.open(2, file()), kOk);
  constexpr std::array kNumbers = {1, 3, 255, 0, -1, 256};
  for (const int number : kNumbers) {
    SCOPED_TRACE(number);
    Value target = kUntouched;
    EXPECT_EQ(files_.read(number, 1, target.data(), target.size()), kBadFileNameOrNumber);
    EXPECT_EQ(target, kUntouched);
    EXPECT_EQ(files_.write(number, 1, kNew.data(), kNew.size()), kBadFileNameOrNumber);
  }
  // Opening an out-of-range number must not create the file either.
  for (const int number : {0, -1, 256}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(files_.open(number, (folder_ / "other").string()), kBadFileNameOrNumber);
  }
  EXPECT_FALSE(fs::exists(folder_ / "other"));
  // The file bound to 2 was created empty, and no write reached it.
  EXPECT_EQ(test::read_file(file()), Bytes{});
}

TEST_F(FileTableNumbers, NumbersBindTheirOwnFilesAndStayBound) {
  const fs::path second = folder_ / "second.dat";
  ASSERT_EQ(files_.open(1, file()), kOk);
  ASSERT_EQ(files_.open(kMax, second.string()), kOk);
  // Opening a number that is already bound is refused, creates nothing, and leaves the first
  // binding in place.
  EXPECT_EQ(files_.open(1, (folder_ / "third.dat").string()), kBadFileNameOrNumber);
  EXPECT_FALSE(fs::exists(folder_ / "third.dat"));
  EXPECT_EQ(files_.write(1, 1, kNew.data(), kNew.size()), kOk);
  EXPECT_EQ(files_.write(kMax, 2, kNew.data(), kNew.size()), kOk);
  EXPECT_EQ(test::read_file(file()), (Bytes{0xA1, 0xA2, 0xA3, 0xA4}));
  // A write at 2 into the empty second file leaves a zero at byte 1.
  EXPECT_EQ(test::read_file(second), (Bytes{0, 0xA1, 0xA2, 0xA3, 0xA4}));
}

TEST_F(FileTableNumbers, NameWithANulInsideIsRefused) {
  // The std::string keeps the NUL, which a C path would cut short; the table must refuse the name
  // rather than open the prefix, which is the fixture's file.
  const std::string name = file().string() + std::string(1, '\0') + "tail";
  EXPECT_EQ(files_.open(1, name), kBadFileNameOrNumber);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(FileTableNumbers, DescriptorIsCloseOnExecAndBlocking) {
  ASSERT_EQ(files_.open(1, file()), kOk);
  // Exactly one descriptor, the table's, refers to the file.
  const std::vector<int> descriptors = descriptors_of(file());
  ASSERT_EQ(descriptors.size(), 1u);
  // Close-on-exec keeps the descriptor out of any program the process runs.
  EXPECT_NE(fcntl(descriptors[0], F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(descriptors[0], F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(FileTableNumbers, CloseAllReleasesEveryFileAndUnbindsItsNumber) {
  const fs::path second = folder_ / "second.dat";
  ASSERT_EQ(files_.open(1, file()), kOk);
  ASSERT_EQ(files_.open(7, second.string()), kOk);
  files_.close_all();
  EXPECT_TRUE(descriptors_of(file()).empty());
  EXPECT_TRUE(descriptors_of(second).empty());
  EXPECT_EQ(files_.write(1, 1, kNew.data(), kNew.size()), kBadFileNameOrNumber);
  EXPECT_EQ(files_.write(7, 1, kNew.data(), kNew.size()), kBadFileNameOrNumber);
  // close_all leaves number 7 unbound, so it can bind any file, here the one number 1 had.
  EXPECT_EQ(files_.open(7, file()), kOk);  // free to bind again
}

TEST_F(FileTableNumbers, DestructionReleasesEveryFile) {
  {
    rt::FileTable table;
    ASSERT_EQ(table.open(1, file()), kOk);
    // The same file under two numbers holds two descriptors, both released when the table is
    // destroyed.
    ASSERT_EQ(table.open(2, file()), kOk);
    ASSERT_EQ(descriptors_of(file()).size(), 2u);
  }
  EXPECT_TRUE(descriptors_of(file()).empty());
}

}  // namespace
