// Keys reach the game in the order they were pressed, each as soon as it comes, also when Pause
// and a letter arrive in one burst: the letter ends the pause and is used up, so it never reaches
// the initials line or the type-ahead buffer.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game_screens.h"

namespace e2e {
namespace {

constexpr int kBursts = 20;

// Pause and then `letter`, pressed and released within one batch of events.
void pause_then(Session& session, KeySym letter) {
  session.x().send({{XK_Pause, true}, {XK_Pause, false}, {letter, true}, {letter, false}});
}

// What was typed at the initials prompt.
std::string echo(const Screen& screen) {
  const std::string row = screen.row(1);
  return row.substr(std::min<std::size_t>(row.size(), kEchoColumn - 1));
}

Screen reach_initials_prompt(Session& session) {
  Screen after;
  play_rounds(session, after);
  if (!is_initials_prompt(after)) throw std::runtime_error("a game without a won round");
  return after;
}

TEST(KeyOrder, ALetterRightAfterPauseNeverReachesTheInitialsLine) {
  Session session;
  session.start();
  const Screen prompt = reach_initials_prompt(session);
  ASSERT_EQ(echo(prompt), "");

  for (int burst = 1; burst <= kBursts; ++burst) {
    pause_then(session, XK_a);
    session.x().tap(XK_b);  // the key after the one that ended the pause is typed
    const Screen typed = session.wait_for([&](const Screen& s) {
      return is_initials_prompt(s) && echo(s).size() >= static_cast<std::size_t>(burst);
    });
    ASSERT_EQ(echo(typed), std::string(burst, 'b')) << "burst " << burst;
  }
}

TEST(KeyOrder, ALetterRightAfterPauseAtARoundWaitNeverReachesTheTypeAheadBuffer) {
  Session session;
  session.start();
  RoundReport shown =
      *read_report(session.wait_for([](const Screen& s) { return read_report(s).has_value(); }));
  for (int round = 1; round < kRounds; ++round) {
    // The burst goes on to the next round. Sent again each second while the next report does not
    // come: a burst that lands before the wait began only ends a pause.
    const auto end = std::chrono::steady_clock::now() + kHang;
    std::optional<Screen> next;
    while (!next && std::chrono::steady_clock::now() < end) {
      pause_then(session, XK_y);
      next = session.find(
          [&](const Screen& s) {
            const std::optional<RoundReport> report = read_report(s);
            return report && !(*report == shown);
          },
          1s);
    }
    ASSERT_TRUE(next) << "round " << round << " did not go on";
    shown = *read_report(*next);
  }
  Screen after;
  play_rounds(session, after, 1);
  ASSERT_TRUE(is_initials_prompt(after)) << "a game without a won round asks for no initials";
  EXPECT_EQ(echo(after), "") << "a y reached the type-ahead buffer";
}

TEST(KeyOrder, CtrlBreakRightAfterALetterEndsTheProgram) {
  Session session;
  session.start();
  reach_initials_prompt(session);

  session.x().send({{XK_a, true},
                    {XK_a, false},
                    {XK_Control_L, true},
                    {XK_Pause, true},
                    {XK_Pause, false},
                    {XK_Control_L, false}});
  EXPECT_EQ(session.program().wait_exit(kHang), 0);
  EXPECT_EQ(std::filesystem::file_size(session.program().high_score_file()), 0u);
}

}  // namespace
}  // namespace e2e
