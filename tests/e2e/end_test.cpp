// Ending the program from outside the game: the window manager's close request, Ctrl+Break,
// Ctrl+Scroll Lock and Alt+F4, at a round wait, at the initials prompt and at the end prompt. The
// program ends with status 0 within a few hundred milliseconds, without the end prompt, and the
// high-score file holds what the game had written by then.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "game_screens.h"

namespace e2e {
namespace {

enum class Stage { round_wait, initials_prompt, end_prompt };
enum class Trigger { close_request, ctrl_break, ctrl_scroll_lock, alt_f4 };

struct EndCase {
  const char* name;
  Stage stage;
  Trigger trigger;
  // Names the case in the test list.
  friend void PrintTo(const EndCase& value, std::ostream* out) { *out << value.name; }
};

class EndTest : public testing::TestWithParam<EndCase> {};

void reach(Session& session, Stage stage) {
  if (stage == Stage::round_wait) {
    session.wait_for([](const Screen& s) { return read_report(s).has_value(); });
    return;
  }
  Screen after;
  play_rounds(session, after);
  ASSERT_TRUE(is_initials_prompt(after)) << "a game without a won round asks for no initials";
  if (stage == Stage::end_prompt) {
    session.x().type("ABC");
    session.press_until(XK_Return, is_table);
  }
}

void pull(Session& session, Trigger trigger) {
  switch (trigger) {
    case Trigger::close_request: session.x().send_close_request(session.window()); break;
    case Trigger::ctrl_break: session.x().tap(XK_Pause, {XK_Control_L}); break;
    case Trigger::ctrl_scroll_lock: session.x().tap(XK_Scroll_Lock, {XK_Control_L}); break;
    case Trigger::alt_f4: session.x().tap(XK_F4, {XK_Alt_L}); break;
  }
}

TEST_P(EndTest, EndsTheProgramWithStatusZeroWithoutTheEndPrompt) {
  const EndCase& end = GetParam();
  Session session;
  session.start();
  reach(session, end.stage);
  if (HasFatalFailure()) return;

  const auto pulled = std::chrono::steady_clock::now();
  pull(session, end.trigger);
  // The screen is watched on a thread of its own, so that reading it does not delay the moment
  // the end is seen.
  std::atomic<bool> ended{false};
  bool end_prompt_shown = false;
  std::thread watcher([&] {
    while (!ended.load()) {
      const std::optional<Screen> screen = session.screen();
      if (!screen) return;  // the window is gone
      if (screen->row(25) == kEndPrompt) end_prompt_shown = true;
      std::this_thread::sleep_for(10ms);  // the X server serves the program too
    }
  });
  const std::optional<int> status = session.program().wait_exit(kHang);
  const auto took = std::chrono::steady_clock::now() - pulled;
  ended = true;
  watcher.join();

  EXPECT_EQ(status, 0);
  EXPECT_LT(took, kPromptly) << std::chrono::duration_cast<std::chrono::milliseconds>(took);
  const std::filesystem::path file = session.program().high_score_file();
  switch (end.stage) {
    case Stage::round_wait:
      EXPECT_FALSE(end_prompt_shown);
      EXPECT_FALSE(std::filesystem::exists(file));
      break;
    case Stage::initials_prompt:
      EXPECT_FALSE(end_prompt_shown);
      EXPECT_EQ(std::filesystem::file_size(file), 0u);  // opened and read, nothing written
      break;
    case Stage::end_prompt:
      EXPECT_EQ(read_places(test::read_file(file))[0].initials, (std::array<float, 3>{65, 66, 67}));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndTest,
    testing::Values(
        EndCase{"CloseRequestAtARoundWait", Stage::round_wait, Trigger::close_request},
        EndCase{"CloseRequestAtTheInitialsPrompt", Stage::initials_prompt, Trigger::close_request},
        EndCase{"CloseRequestAtTheEndPrompt", Stage::end_prompt, Trigger::close_request},
        EndCase{"CtrlBreakAtARoundWait", Stage::round_wait, Trigger::ctrl_break},
        EndCase{"CtrlBreakAtTheInitialsPrompt", Stage::initials_prompt, Trigger::ctrl_break},
        EndCase{"CtrlScrollLockAtARoundWait", Stage::round_wait, Trigger::ctrl_scroll_lock},
        EndCase{"AltF4AtARoundWait", Stage::round_wait, Trigger::alt_f4},
        EndCase{"AltF4AtTheEndPrompt", Stage::end_prompt, Trigger::alt_f4}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
