// Every way out that comes from outside the game: another program destroys the main window or
// kills its connection, or the process gets SIGTERM, SIGINT or SIGHUP. Each is the close request
// (status 0; a lost display gives status 1), at a round wait, at the initials prompt and among
// the writes of an insertion block, whose table is never torn: the block finishes first.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <bit>
#include <filesystem>
#include <thread>

#include "environment.h"
#include "game_screens.h"

namespace e2e {
namespace {

constexpr int kWriteDelayMs = 40;  // 32 writes: about 1.3 s in which the close lands
constexpr int kRecordOffset = 3;   // place p's record starts at 3 + 20 (p - 1)
constexpr int kRecordStep = 20;

enum class Stage { round_wait, initials_prompt, writes };
enum class Way { destroy_window, kill_client, sigterm, sigint, sighup };

struct WayOutCase {
  const char* name;
  Stage stage;
  Way way;
  int status;
  // Names the case in the test list.
  friend void PrintTo(const WayOutCase& value, std::ostream* out) { *out << value.name; }
};

void put_float(std::vector<uint8_t>& file, std::size_t offset, float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void put_place(std::vector<uint8_t>& file, int number, const Place& place) {
  const std::size_t record = kRecordOffset + kRecordStep * (number - 1);
  for (int i = 0; i < 3; ++i) put_float(file, record + 4 * i, place.initials[i]);
  put_float(file, record + 12, place.score);
}

// A full table, scores 8 down to 1, with something in the lead and gap bytes.
std::vector<uint8_t> known_table() {
  std::vector<uint8_t> file(159, 0xA5);
  for (int number = 1; number <= 8; ++number) {
    const float initial = static_cast<float>('P' + number);
    put_place(file, number, {{initial, initial, initial}, static_cast<float>(9 - number)});
  }
  return file;
}

// `before` with the player's entry `entry` at place 1 and places 1 to 7 moved down.
std::vector<uint8_t> with_new_first_place(const std::vector<uint8_t>& before, const Place& entry) {
  std::vector<uint8_t> after = before;
  const std::array<Place, 8> old = read_places(before);
  put_place(after, 1, entry);
  for (int number = 2; number <= 8; ++number) put_place(after, number, old[number - 2]);
  return after;
}

void take(Session& session, Way way) {
  const pid_t pid = session.program().pid();
  switch (way) {
    case Way::destroy_window: session.x().destroy(session.window()); break;
    case Way::kill_client: session.x().kill_client(session.window()); break;
    case Way::sigterm: kill(pid, SIGTERM); break;
    case Way::sigint: kill(pid, SIGINT); break;
    case Way::sighup: kill(pid, SIGHUP); break;
  }
}

// Waits until the first write of the insertion block is in the file.
bool writes_began(const std::filesystem::path& file, const std::vector<uint8_t>& before) {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < end) {
    if (test::read_file(file) != before) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

class WayOutTest : public testing::TestWithParam<WayOutCase> {};

TEST_P(WayOutTest, EndsTheProgramAndNeverTearsTheTable) {
  const WayOutCase& way_out = GetParam();
  Session session;
  const std::filesystem::path file = session.program().high_score_file();
  const std::vector<uint8_t> before = known_table();
  test::write_file(file, before);
  {
    // The program's writes are slowed; its reads and everything else go at their own pace.
    const ScopedVariable preload("LD_PRELOAD", SLOW_WRITES);
    const ScopedVariable delay("SLOW_WRITES_MS", std::to_string(kWriteDelayMs));
    const ScopedVariable sanitized("ASAN_OPTIONS", "verify_asan_link_order=0");
    session.start();
  }

  if (way_out.stage == Stage::round_wait) {
    session.wait_for([](const Screen& s) { return read_report(s).has_value(); });
  } else {
    Screen after;
    play_rounds(session, after);
    ASSERT_TRUE(is_initials_prompt(after)) << "the player's total earned no place";
  }
  if (way_out.stage == Stage::writes) {
    session.x().type("ABC");
    session.wait_for([](const Screen& s) { return s.row(1).ends_with("ABC"); });
    session.x().tap(XK_Return);
    ASSERT_TRUE(writes_began(file, before));
  }

  const auto taken = std::chrono::steady_clock::now();
  take(session, way_out.way);
  const std::optional<int> status = session.program().wait_exit(kHang);
  const auto took = std::chrono::steady_clock::now() - taken;

  EXPECT_EQ(status, way_out.status);
  const std::vector<uint8_t> now = test::read_file(file);
  if (way_out.stage == Stage::writes) {
    const Place entry = read_places(now)[0];
    EXPECT_EQ(now, with_new_first_place(before, {{65, 66, 67}, entry.score})) << "a torn table";
    EXPECT_GT(entry.score, 8.0f);
  } else {
    EXPECT_EQ(now, before);
    // The program ends within about 100 ms.
    EXPECT_LT(took, kPromptly) << std::chrono::duration_cast<std::chrono::milliseconds>(took);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WayOutTest,
    testing::Values(
        WayOutCase{"DestroyedWindowAtARoundWait", Stage::round_wait, Way::destroy_window, 0},
        WayOutCase{"DestroyedWindowAtTheInitialsPrompt", Stage::initials_prompt,
                   Way::destroy_window, 0},
        WayOutCase{"DestroyedWindowDuringTheWrites", Stage::writes, Way::destroy_window, 0},
        WayOutCase{"KilledConnectionDuringTheWrites", Stage::writes, Way::kill_client, 1},
        WayOutCase{"SigtermAtARoundWait", Stage::round_wait, Way::sigterm, 0},
        WayOutCase{"SigtermAtTheInitialsPrompt", Stage::initials_prompt, Way::sigterm, 0},
        WayOutCase{"SigtermDuringTheWrites", Stage::writes, Way::sigterm, 0},
        WayOutCase{"SigintAtARoundWait", Stage::round_wait, Way::sigint, 0},
        WayOutCase{"SigintAtTheInitialsPrompt", Stage::initials_prompt, Way::sigint, 0},
        WayOutCase{"SigintDuringTheWrites", Stage::writes, Way::sigint, 0},
        WayOutCase{"SighupAtARoundWait", Stage::round_wait, Way::sighup, 0},
        WayOutCase{"SighupAtTheInitialsPrompt", Stage::initials_prompt, Way::sighup, 0},
        WayOutCase{"SighupDuringTheWrites", Stage::writes, Way::sighup, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
