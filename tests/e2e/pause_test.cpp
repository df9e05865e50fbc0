// Pause (or Ctrl+Num Lock) holds the program until the next key, which ends the pause and is
// used up: the game goes on, and the key never reaches the initials line.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "game_screens.h"

namespace e2e {
namespace {

struct PauseCase {
  const char* name;
  KeySym key;
  KeySym held;  // NoSymbol: none
  // Names the case in the test list.
  friend void PrintTo(const PauseCase& value, std::ostream* out) { *out << value.name; }
};

class PauseTest : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, HoldsTheGameAndUsesUpTheKeyThatEndsIt) {
  Session session;
  session.start();
  Screen shown = session.wait_for([](const Screen& s) { return read_report(s).has_value(); });
  int rounds_gone = 0;
  if (GetParam().held != NoSymbol) {
    // A modifier alone is a key press too and ends a round wait: it goes down first, and the
    // screen it leaves is the one the pause must hold.
    session.x().send({{GetParam().held, true}});
    session.settle();
    const Screen now = *session.screen();
    if (now != shown) ++rounds_gone;
    shown = now;
    session.x().send({{GetParam().key, true}, {GetParam().key, false}, {GetParam().held, false}});
  } else {
    session.x().tap(GetParam().key);
  }
  // The report stays while paused; any other key would end the round wait at once.
  session.settle();
  EXPECT_EQ(session.screen(), shown);

  session.press_until(XK_x, [&](const Screen& s) {
    const std::optional<RoundReport> next = read_report(s);
    return next && !(*next == *read_report(shown));
  });
  Screen after;
  play_rounds(session, after, kRounds - 1 - rounds_gone);
  ASSERT_TRUE(is_initials_prompt(after)) << "a game without a won round asks for no initials";
  EXPECT_EQ(after.row(1), std::string(kInitialsPrompt).substr(0, 44)) << "the x was stored";
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseTest,
                         testing::Values(PauseCase{"Pause", XK_Pause, NoSymbol},
                                         PauseCase{"CtrlNumLock", XK_Num_Lock, XK_Control_L}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
