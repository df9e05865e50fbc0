// The high-score file, the new entry and the table display, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "child_process.h"
#include "high_score_run.h"
#include "refused_transfer.h"
#include "statement_trace.h"
#include "temp_folder.h"

namespace {

using rt::BoxAnswer;
using test::Bytes;
using test::Place;
using test::Table;

constexpr const char* kFileName = "high score tovrane.dat";
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

std::string zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

// A table row as the screen shows it, trailing blanks trimmed.
std::string row(int place, const std::string& initials, const std::string& score) {
  std::string text = "#";
  text.append(std::to_string(place)).append(" ").append(initials).append(" score : ").append(score);
  return text;
}

using test::range;

bool contains(const std::vector<uint32_t>& lines, const std::vector<uint32_t>& run) {
  return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

struct HighScores : ::testing::Test {
  test::TempFolder folder;
  std::filesystem::path file() const { return folder / kFileName; }
  Bytes bytes() const { return test::read_file(file()); }
};

TEST_F(HighScores, WorkedExampleByteForByte) {
  const test::Ending first = test::finish_game(folder.path(), 57, "ABC\r");
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(first.boxes.empty());
  Bytes expected(159, 0);
  const Bytes place1 = {0, 0, 0x82, 0x42, 0, 0, 0x84, 0x42, 0, 0, 0x86, 0x42, 0, 0, 0x64, 0x42};
  std::copy(place1.begin(), place1.end(), expected.begin() + 3);
  EXPECT_EQ(bytes(), expected);
  EXPECT_EQ(first.table[0], "High scores");
  EXPECT_EQ(first.table[1], std::string(48, '-'));
  EXPECT_EQ(first.table[2], row(1, "ABC", " 57"));
  for (int place = 2; place <= 8; ++place)
    EXPECT_EQ(first.table[place + 1], row(place, zeros(3), " 0"));
  EXPECT_EQ(first.table[10], std::string(48, '='));
  for (int r = 12; r <= 24; ++r) EXPECT_EQ(first.table[r - 1], "") << r;
  EXPECT_EQ(first.table[24], "Press any key to continue");

  const test::Ending second = test::finish_game(folder.path(), 60, "XYZ\r");
  EXPECT_EQ(second.status, 0);
  const Bytes after = bytes();
  ASSERT_EQ(after.size(), 159u);
  const Bytes new_place1 = {0, 0, 0xB0, 0x42, 0, 0, 0xB2, 0x42, 0, 0, 0xB4, 0x42, 0, 0, 0x70, 0x42};
  EXPECT_EQ(Bytes(after.begin() + 3, after.begin() + 19), new_place1);
  EXPECT_EQ(Bytes(after.begin() + 23, after.begin() + 39), place1);
  EXPECT_EQ(second.table[2], row(1, "XYZ", " 60"));
  EXPECT_EQ(second.table[3], row(2, "ABC", " 57"));
}

TEST_F(HighScores, ScoreThatEarnsNoPlaceAsksNothingAndChangesNoByte) {
  // A fresh file and a total of 0: the file is created and stays empty.
  const test::Ending none = test::finish_game(folder.path(), 0, "ABC\r");
  EXPECT_TRUE(none.prompt.empty());
  EXPECT_TRUE(std::filesystem::exists(file()));
  EXPECT_TRUE(bytes().empty());
  for (int place = 1; place <= 8; ++place)
    EXPECT_EQ(none.table[place + 1], row(place, zeros(3), " 0"));
  EXPECT_FALSE(contains(none.lines, {925}));
  EXPECT_TRUE(contains(none.lines, range(892, 923)));
}

TEST_F(HighScores, FindPlaceAndTheBlockItRuns) {
  struct Case {
    const char* label;
    Table table;
    float score;
    int place;  // 0: no place
  };
  const Table ordered = test::scores({90, 80, 70, 60, 50, 40, 30, 20});
  Table nan_at_3 = ordered;
  nan_at_3[2].score = kNaN;
  const Case cases[] = {
      {"75 in the ordered table", ordered, 75, 3},
      {"equal to place 1 goes above it", ordered, 90, 1},
      {"equal to place 2 goes below it", ordered, 80, 3},
      {"just above place 8", ordered, 21, 8},
      {"equal to place 8", ordered, 20, 0},
      {"below place 8", ordered, 5, 0},
      {"out of order", test::scores({10, 50, 40, 30, 20, 15, 12, 11}), 45, 3},
      {"NaN at place 8", test::scores({90, 80, 70, 60, 50, 40, 30, kNaN}), 100, 0},
      {"NaN at place 3", nan_at_3, 65, 4},
      {"NaN at place 1", test::scores({kNaN, 80, 70, 60, 50, 40, 30, 20}), 85, 2},
      {"negative at place 8", test::scores({9, 8, 7, 6, 5, 4, 3, -1}), 0, 8},
  };
  // Statement line numbers of each new place's block: ask_line and the first and last write.
  const uint32_t ask[] = {933, 1003, 1064, 1117, 1162, 1199, 1227, 1248};
  const uint32_t first_write[] = {968, 1033, 1090, 1139, 1180, 1212, 1237, 1253};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempFolder here;
    const Bytes before = test::file_of(c.table, 0xEE);
    test::write_file(here / kFileName, before);
    const test::Ending ending = test::finish_game(here.path(), c.score, "PQR\r");
    EXPECT_EQ(ending.status, 0);
    const Bytes after = test::read_file(here / kFileName);
    if (c.place == 0) {
      EXPECT_TRUE(ending.prompt.empty());
      EXPECT_EQ(after, before);
      for (const uint32_t line : ask) EXPECT_FALSE(contains(ending.lines, {line}));
      continue;
    }
    const int p = c.place;
    EXPECT_TRUE(contains(ending.lines, {ask[p - 1]}));
    const uint32_t writes = 4 * static_cast<uint32_t>(9 - p);
    EXPECT_TRUE(contains(ending.lines, range(first_write[p - 1], first_write[p - 1] + writes - 1)));
    EXPECT_EQ(ending.lines.back(), 1298u);
    // Places above p and every byte outside the written records are as they were.
    const std::size_t first_written = 20 * static_cast<std::size_t>(p - 1) + 3;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<long>(first_written),
                           after.begin()));
    for (std::size_t at = first_written; at < 159; ++at) {
      if ((at - 3) % 20 >= 16) {
        EXPECT_EQ(after[at], 0xEE) << "gap byte " << at;
      }
    }
    Table expected = c.table;
    for (int q = 8; q > p; --q) expected[q - 1] = expected[q - 2];
    expected[p - 1] = {'P', 'Q', 'R', c.score};
    const Table written = test::table_of(after);
    for (int q = 1; q <= 8; ++q) {
      const Place& got = written[q - 1];
      const Place& want = expected[q - 1];
      EXPECT_TRUE(got == want || (std::isnan(got.score) && std::isnan(want.score)))
          << "place " << q;
    }
  }
}

TEST_F(HighScores, InitialsAnswers) {
  struct Case {
    std::string typed;
    Place codes;
    std::string echo;                 // row 1 from column 46
    std::vector<uint32_t> box_lines;  // error 5 at the missing initials
  };
  const Case cases[] = {
      {"ABC\r", {65, 66, 67}, "ABC", {}},
      {"abcdef\r", {97, 98, 99}, "abcdef", {}},
      {"  X\r", {32, 32, 88}, "  X", {}},
      {"x\"y\r", {120, 34, 121}, "x\"y", {}},
      {"\"A,B\"\r", {65, 44, 66}, "\"A,B\"", {}},
      {"\"AB\"C\r", {65, 66, 0}, "\"AB\"", {965}},  // nothing after the closing quote
      {" \"A\r", {32, 34, 65}, " \"A", {}},         // a quote after a blank is a character
      {"A,B\r", {65, 66, 0}, "AB", {965}},          // the comma is refused
      {"A\r", {65, 0, 0}, "A", {964, 965}},
      {"\r", {0, 0, 0}, "", {963, 964, 965}},
      {"AX\bB\r", {65, 66, 0}, "AB", {965}},
      {"\tZ\r", {32, 32, 32}, "        Z", {}},    // Tab: blanks to the next multiple of 8
      {"A\aB\nC\x1e\r", {65, 66, 67}, "ABC", {}},  // 7 rings, 10 and 30 are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    test::TempFolder here;
    const test::Ending ending = test::finish_game(here.path(), 10, c.typed);
    EXPECT_EQ(ending.status, 0);
    ASSERT_FALSE(ending.prompt.empty());
    EXPECT_EQ(ending.prompt[0], "New high plscor! Enter intials (3 letters):?");
    std::string echoed = "New high plscor! Enter intials (3 letters):? " + c.echo;
    echoed.erase(echoed.find_last_not_of(' ') + 1);
    EXPECT_EQ(ending.typed[0], echoed);
    EXPECT_EQ(ending.box_lines(), c.box_lines);
    for (const uint32_t error : ending.box_errors()) EXPECT_EQ(error, 5u);
    const Table table = test::table_of(test::read_file(here / kFileName));
    EXPECT_EQ(table[0], (Place{c.codes.code1, c.codes.code2, c.codes.code3, 10}));
  }
}

TEST_F(HighScores, NoInAnInitialsBoxEndsBeforeAnyWrite) {
  const Bytes before = test::file_of(test::scores({50, 40, 30, 20, 10, 5, 4, 3}));
  test::write_file(file(), before);
  const test::Ending ending = test::finish_game(folder.path(), 60, "A\r", {BoxAnswer::no});
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.box_lines(), (std::vector<uint32_t>{964}));
  EXPECT_TRUE(ending.table.empty());  // no table, no end prompt
  EXPECT_EQ(bytes(), before);
}

TEST_F(HighScores, DamagedFilesAreReadAsTheyAreAndOnlyWrittenPlacesChange) {
  struct Case {
    const char* label;
    Bytes file;
    float score;
    std::vector<std::string> rows;  // rows 3 to 10
    std::vector<uint32_t> box_lines;
  };
  Table odd = test::scores({kInfinity, 12.5f, -3, kNaN, 1.5e-7f, 0, 0, 0});
  odd[0] = {65.5f, 66.5f, 65.4f, kInfinity};
  odd[1] = {256, -1, 'C', 12.5f};
  odd[2] = {kNaN, 'D', 'E', -3};
  Bytes with_tail = test::file_of(odd, 0x5A);
  with_tail.insert(with_tail.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  Table control = test::scores({9, 8, 7, 6, 5, 4, 3, 2});
  control[1] = {'A', 10, 'B', 8};  // a stored line feed starts a new line inside the row
  const Case cases[] = {
      {"odd values, long file, lead and gap bytes set",
       with_tail,
       1,
       // 1 passes places 8 to 5 and stops at the NaN of place 4: new place 5.
       {row(1, "BBA", " Inf"), row(2, "C", " 12.5"), row(3, "DE", "-3"), row(4, zeros(3), " NaN"),
        row(5, std::string("\x01\0\0", 3), " 1"), row(6, zeros(3), " 1.5E-07"),
        row(7, zeros(3), " 0"), row(8, zeros(3), " 0")},
       // initials 2 and 3 of the one-character answer; codes 256, -1 and NaN
       {1177, 1178, 1266, 1267, 1269}},
      {"control code",
       test::file_of(control),
       1,
       {row(1, zeros(3), " 9"), "#2 A", "B score :  8", row(3, zeros(3), " 7"),
        row(4, zeros(3), " 6"), row(5, zeros(3), " 5"), row(6, zeros(3), " 4"),
        row(7, zeros(3), " 3")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempFolder here;
    test::write_file(here / kFileName, c.file);
    const test::Ending ending = test::finish_game(here.path(), c.score, "\x01\r");
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(std::vector<std::string>(ending.table.begin() + 2, ending.table.begin() + 10),
              c.rows);
    EXPECT_EQ(ending.box_lines(), c.box_lines);
    const Bytes after = test::read_file(here / kFileName);
    ASSERT_GE(after.size(), c.file.size());
    for (std::size_t at = 0; at < c.file.size(); ++at) {
      const bool in_record = at >= 3 && at < 159 && (at - 3) % 20 < 16;
      if (!in_record) {
        ASSERT_EQ(after[at], c.file[at]) << "byte " << at;
      }
    }
  }
}

TEST_F(HighScores, ShortFileReadsZeroPastItsEndAndIsCompletedWithZeros) {
  Bytes file(30, 0x11);  // ends inside place 2's second value
  const float high = 1000;
  std::memcpy(&file[15], &high, 4);  // place 1's score
  test::write_file(this->file(), file);
  const test::Ending ending = test::finish_game(folder.path(), 7, "KLM\r");
  EXPECT_EQ(ending.status, 0);
  const Bytes after = bytes();
  ASSERT_EQ(after.size(), 159u);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 23, after.begin()));  // places 1 and the gap
  const Table table = test::table_of(after);
  EXPECT_EQ(table[1], (Place{'K', 'L', 'M', 7}));  // 7 beats place 2's straddling value
  // Place 2's first value came from bytes 23 to 26 of the old file: 11 11 11 11. It moved down.
  float straddled = 0;
  const uint8_t old_value[4] = {0x11, 0x11, 0x11, 0x11};
  std::memcpy(&straddled, old_value, 4);
  EXPECT_EQ(table[2].code1, straddled);
  EXPECT_EQ(table[2].score, 0.0f);
  for (std::size_t at = 30; at < 159; ++at) {
    if ((at - 3) % 20 >= 16) {
      EXPECT_EQ(after[at], 0) << at;
    }
  }
}

}  // namespace

namespace {

// Real faults of the file. Permission cases run as the unprivileged user (as root, permission
// bits refuse nothing); every case runs in a child process with a deadline, so a hang fails.

// Boxes for `error`, one after each statement from `first` to `last`.
struct Boxes {
  uint32_t error;
  uint32_t first;
  uint32_t last;
};

struct Fault {
  const char* name;
  test::User user;
  void (*prepare)(const std::filesystem::path& folder);
  std::vector<Boxes> boxes;  // in order
  // Names the case in the test list.
  friend void PrintTo(const Fault& value, std::ostream* out) { *out << value.name; }
};

std::vector<uint32_t> errors_of(const std::vector<Boxes>& runs) {
  std::vector<uint32_t> errors;
  for (const Boxes& run : runs) errors.insert(errors.end(), run.last - run.first + 1, run.error);
  return errors;
}
std::vector<uint32_t> lines_of(const std::vector<Boxes>& runs) {
  std::vector<uint32_t> lines;
  for (const Boxes& run : runs) {
    const std::vector<uint32_t> these = range(run.first, run.last);
    lines.insert(lines.end(), these.begin(), these.end());
  }
  return lines;
}

// Eight places in order of their scores, each with initials of its own.
Table known_places() {
  Table table = test::scores({50, 40, 30, 20, 10, 5, 4, 3});
  for (int p = 0; p < 8; ++p) {
    const float letter = static_cast<float>('a' + 3 * p);
    table[p].code1 = letter;
    table[p].code2 = letter + 1;
    table[p].code3 = letter + 2;
  }
  return table;
}
const Bytes kKnownTable = test::file_of(known_places(), 0x77);

void known_file_with_mode(const std::filesystem::path& folder, mode_t mode) {
  test::write_file(folder / kFileName, kKnownTable);
  chmod((folder / kFileName).c_str(), mode);
}

class HighScoreFaults : public testing::TestWithParam<Fault> {};

// The reads are statements 892 to 923; a new place 1 is written by statements 968 to 999.
TEST_P(HighScoreFaults, EveryFailingStatementShowsItsOwnBoxAndNothingIsLost) {
  const Fault& fault = GetParam();
  if (fault.user == test::User::unprivileged && !test::unprivileged_user_available()) {
    GTEST_SKIP() << test::kNoUnprivilegedUser;
  }
  test::TempFolder folder(test::TempFolder::Under::system_tmp);
  const std::filesystem::path path = folder.path();
  const test::ChildRun child = test::run_in_child(
      path, fault.user, [&] { return test::to_text(test::finish_game(path, 60, "ABC\r")); },
      [&] { fault.prepare(path); });
  ASSERT_EQ(child.end, test::ChildEnd::done) << child.problem;
  const test::Ending ending = test::from_text(child.output);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.box_errors(), errors_of(fault.boxes));
  EXPECT_EQ(ending.box_lines(), lines_of(fault.boxes));
  // The table shows the table in memory with the new entry, whatever the file did.
  ASSERT_GE(ending.table.size(), 3u);
  EXPECT_EQ(ending.table[2], row(1, "ABC", " 60"));
  if (fault.name == std::string("ReadOnlyFile") || fault.name == std::string("WriteOnlyFile")) {
    std::filesystem::permissions(path / kFileName, std::filesystem::perms::owner_all);
    EXPECT_EQ(test::read_file(path / kFileName), kKnownTable);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HighScoreFaults,
    testing::Values(
        Fault{"ReadOnlyFile",
              test::User::unprivileged,
              [](const std::filesystem::path& f) { known_file_with_mode(f, 0444); },
              {{75, 968, 999}}},
        Fault{"WriteOnlyFile",
              test::User::unprivileged,
              [](const std::filesystem::path& f) { known_file_with_mode(f, 0222); },
              {{75, 892, 923}, {75, 968, 999}}},  // no write over what could not be read
        Fault{"FolderThatRefusesCreation",
              test::User::unprivileged,
              [](const std::filesystem::path& f) { chmod(f.c_str(), 0555); },
              {{70, 891, 891}, {52, 892, 923}, {52, 968, 999}}},
        Fault{"NameIsALinkToDevFull",
              test::User::self,
              [](const std::filesystem::path& f) {
                std::filesystem::create_symlink("/dev/full", f / kFileName);
              },
              {{75, 968, 999}}},
        Fault{"NameIsAFolder",
              test::User::self,
              [](const std::filesystem::path& f) {
                std::filesystem::create_directory(f / kFileName);
              },
              {{70, 891, 891}, {52, 892, 923}, {52, 968, 999}}},
        Fault{"NameIsAFifo",
              test::User::self,
              [](const std::filesystem::path& f) { mkfifo((f / kFileName).c_str(), 0666); },
              {{54, 892, 923}, {75, 968, 999}}}),  // no write over what could not be read
    [](const auto& test) { return std::string(test.param.name); });

// The system refuses the read of one value (EIO). Its place and every place below it keep their
// bytes, each refused write with a box of its own; the places above it are written as usual.
TEST(HighScoreFaults, APlaceThatCouldNotBeReadIsNotWrittenNorAnyPlaceBelowIt) {
  struct Case {
    const char* label;
    int place;  // the place and value (0 to 3) whose read is refused
    int value;
    float score;
    int new_place;
    std::vector<Boxes> boxes;
  };
  const Case cases[] = {
      {"place 3's first value, new place 1", 3, 0, 60, 1, {{75, 900, 900}, {75, 976, 999}}},
      {"place 3's score, new place 1", 3, 3, 60, 1, {{75, 903, 903}, {75, 976, 999}}},
      {"place 8's score, new place 1", 8, 3, 60, 1, {{75, 923, 923}, {75, 996, 999}}},
      {"place 2's first value, new place 5", 2, 0, 15, 5, {{75, 896, 896}, {75, 1180, 1195}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempFolder folder;
    const std::filesystem::path path = folder.path();
    const test::ChildRun child = test::run_in_child(
        path, test::User::self,
        [&] { return test::to_text(test::finish_game(path, c.score, "XYZ\r")); },
        [&] {
          test::write_file(path / kFileName, kKnownTable);
          const off_t offset = 20 * (c.place - 1) + 3 + 4 * c.value;
          test::refuse_transfer(test::Transfer::read, offset, 4, EIO);
        });
    ASSERT_EQ(child.end, test::ChildEnd::done) << child.problem;
    const test::Ending ending = test::from_text(child.output);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.box_errors(), errors_of(c.boxes));
    EXPECT_EQ(ending.box_lines(), lines_of(c.boxes));
    // Above the unread place the table with the new entry; from it on, the bytes as they were.
    const Table known = known_places();
    Table entered = known;
    for (int q = 8; q > c.new_place; --q) entered[q - 1] = entered[q - 2];
    entered[c.new_place - 1] = {'X', 'Y', 'Z', c.score};
    Table expected = known;
    for (int q = 1; q < c.place; ++q) expected[q - 1] = entered[q - 1];
    EXPECT_EQ(test::read_file(path / kFileName), test::file_of(expected, 0x77));
  }
}

}  // namespace

namespace {

TEST(HighScoreStop, CloseDuringTheWritesLeavesACompleteTableAndCloseBeforeThemLeavesTheOld) {
  const Table old = test::scores({50, 40, 30, 20, 10, 5, 4, 3});
  Table entered = old;
  for (int q = 8; q > 1; --q) entered[q - 1] = entered[q - 2];
  entered[0] = {'A', 'B', 'C', 60};
  struct Case {
    uint32_t close_at;
    Table file_after;
    uint32_t last_checked;
  };
  const Case cases[] = {
      {968, entered, 999},  // the first write: the stop waits for the block's last write
      {980, entered, 999}, {999, entered, 999},
      {934, old, 934},  // a copy before the writes: stops at once, nothing written
      {966, old, 966},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close_at);
    test::TempFolder folder;
    test::write_file(folder / kFileName, test::file_of(old));
    const test::Ending ending = test::finish_game(folder.path(), 60, "ABC\r", {}, c.close_at);
    EXPECT_EQ(ending.status, 0);
    EXPECT_TRUE(ending.table.empty());  // no table, no end prompt
    EXPECT_EQ(ending.lines.back(), c.last_checked);
    EXPECT_EQ(test::read_file(folder / kFileName), test::file_of(c.file_after));
  }
}

TEST(HighScoreStop, CloseWhileTheInitialsAreTypedLeavesTheFileUnchanged) {
  test::TempFolder folder;
  const Bytes before = test::file_of(test::scores({50, 40, 30, 20, 10, 5, 4, 3}));
  test::write_file(folder / kFileName, before);
  test::Headless run(folder.path(), test::high_score_stages(60));
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.type_text("AB");
  ASSERT_TRUE(run.wait_for_echo());
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(test::read_file(folder / kFileName), before);
  EXPECT_EQ(run.row(1), "New high plscor! Enter intials (3 letters):? AB" + std::string(33, ' '));
}

// A file that refuses every write (a link to /dev/full). Once the player asked to quit, the
// block's remaining writes run without a box, and the program ends without the table.
TEST(HighScoreStop, CloseDuringFailingWritesBringsNoFurtherBox) {
  struct Case {
    uint32_t close_at;
    std::vector<uint32_t> box_lines;
  };
  const Case cases[] = {
      {968, {}},               // the first write failed, its box not yet open
      {969, {968}},            // right after the first write's box was answered
      {990, range(968, 989)},  // later in the block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close_at);
    test::TempFolder folder;
    std::filesystem::create_symlink("/dev/full", folder / kFileName);
    const test::Ending ending = test::finish_game(folder.path(), 60, "ABC\r", {}, c.close_at);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.box_lines(), c.box_lines);
    EXPECT_TRUE(contains(ending.lines, range(968, 999)));  // every write ran
    EXPECT_EQ(ending.lines.back(), 999u);
    EXPECT_TRUE(ending.table.empty());
  }
}

// The system refuses the first write of a new place 1 (EIO); the window is closed while its box
// is open. The box is answered first: after Yes the remaining writes complete the table, No ends
// the program at once.
TEST(HighScoreStop, ABoxOpenWhenTheCloseCameIsAnsweredFirst) {
  const Table known = test::scores({50, 40, 30, 20, 10, 5, 4, 3});
  Table entered = known;
  for (int q = 8; q > 1; --q) entered[q - 1] = entered[q - 2];
  entered[0] = {'A', 'B', 'C', 60};
  Bytes entered_but_the_first = test::file_of(entered);
  std::fill_n(entered_but_the_first.begin() + 3, 4, 0);  // the old place 1's first value: 0
  for (const BoxAnswer answer : {BoxAnswer::yes, BoxAnswer::no}) {
    SCOPED_TRACE(answer == BoxAnswer::yes ? "Yes" : "No");
    test::TempFolder folder;
    const std::filesystem::path path = folder.path();
    const test::ChildRun child = test::run_in_child(
        path, test::User::self,
        [&] {
          test::Headless run(path, test::high_score_stages(60), [answer](test::Headless& r) {
            r.host().hold_boxes();
            r.host().script({answer});
            for (const char key : std::string("ABC\r")) r.type(key);
          });
          if (!run.wait_until([&] { return !run.host().boxes().empty(); },
                              std::chrono::seconds(20)))
            return std::string();
          run.close();
          if (!run.wait_until([&] { return run.runtime().stopping(); }, std::chrono::seconds(20)))
            return std::string();
          run.host().release();
          test::Ending ending;
          ending.status = run.wait_for_exit(std::chrono::seconds(20));
          ending.boxes = run.host().boxes();
          return test::to_text(ending);
        },
        [&] {
          test::write_file(path / kFileName, test::file_of(known));
          test::refuse_transfer(test::Transfer::write, 3, 4, EIO);
        });
    ASSERT_EQ(child.end, test::ChildEnd::done) << child.problem;
    ASSERT_FALSE(child.output.empty()) << "no box, or the close was not seen";
    const test::Ending ending = test::from_text(child.output);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.box_lines(), (std::vector<uint32_t>{968}));
    EXPECT_EQ(test::read_file(path / kFileName),
              answer == BoxAnswer::yes ? entered_but_the_first : test::file_of(known));
  }
}

}  // namespace

namespace {

bool file_open_in_this_process(const std::filesystem::path& file) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == file) return true;
  }
  return false;
}

TEST(EndPrompt, OnlyAKeyPressedAfterItEndsTheProgramAndTheFileIsClosedMeanwhile) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "key");
    test::TempFolder folder;
    // Keys typed ahead: the first three answer the initials, the rest wait for the end prompt.
    test::Headless run(folder.path(), test::high_score_stages(60), [](test::Headless& r) {
      for (const int key :
           {int{'A'}, int{'B'}, int{'\r'}, int{'x'}, int{'y'}, rt::kExtendedKey + 72})
        r.type(key);
    });
    ASSERT_TRUE(run.wait_for(rt::WaitState::end_prompt));
    EXPECT_EQ(run.row(25), "Press any key to continue" + std::string(55, ' '));
    EXPECT_EQ(run.screen()[2], row(1, std::string("AB") + '\0', " 60"));
    EXPECT_FALSE(file_open_in_this_process(std::filesystem::canonical(folder / kFileName)));
    EXPECT_EQ(test::read_file(folder / kFileName).size(), 159u);
    run.type(rt::Runtime::kNoKey);  // Shift alone: only a key that enters the buffer ends it
    EXPECT_EQ(run.probe().keys().size(), 0u);
    EXPECT_EQ(run.probe().wait_state(), rt::WaitState::end_prompt);
    const auto asked = std::chrono::steady_clock::now();
    if (close) {
      run.close();
    } else {
      run.type('q');
    }
    ASSERT_EQ(run.wait_for_exit(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, test::kPromptly);
  }
}

}  // namespace
