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
