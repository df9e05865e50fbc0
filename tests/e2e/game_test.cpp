// A whole game played with real keys in the real window: every round's report, the initials
// prompt and its echo, the table and the end prompt, the exit status and the high-score file.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <set>

#include "game_screens.h"

namespace e2e {
namespace {

// The round's outcome line and the scores after it, from the cards and the scores before.
void expect_consistent(const RoundReport& report, int& player_score, int& computer_score) {
  const int player = *card_value(report.player_card);
  const int computer = *card_value(report.computer_card);
  if (player > computer) {
    EXPECT_EQ(report.outcome, "player wins!");
    player_score += player;
  } else if (player < computer) {
    EXPECT_EQ(report.outcome, "computer wins.");
    computer_score += computer;
  } else {
    EXPECT_EQ(report.outcome, "push...");
  }
  EXPECT_EQ(report.player_score, player_score);
  EXPECT_EQ(report.computer_score, computer_score);
}

TEST(WholeGame, PlaysTwentySixRoundsEntersTheInitialsAndShowsTheTable) {
  Session session;
  session.start();
  Screen after;
  const std::vector<RoundReport> reports = play_rounds(session, after);

  std::set<std::string> dealt;
  int player_score = 0;
  int computer_score = 0;
  for (const RoundReport& report : reports) {
    SCOPED_TRACE(report.player_card + " against " + report.computer_card);
    EXPECT_TRUE(dealt.insert(report.player_card).second);
    EXPECT_TRUE(dealt.insert(report.computer_card).second);
    expect_consistent(report, player_score, computer_score);
  }
  EXPECT_EQ(dealt.size(), 52u);

  // A new high-score file holds eight places of 0: any total above 0 takes place 1.
  ASSERT_GT(player_score, 0) << "a game without a single won round cannot enter the table";
  ASSERT_TRUE(is_initials_prompt(after));
  EXPECT_EQ(after.row(1), std::string(kInitialsPrompt).substr(0, 44));
  EXPECT_TRUE(after.blank_from(2));
  EXPECT_EQ(after.cursor, kEchoColumn - 1);

  session.x().type("ABC");
  const Screen typed = session.wait_for(
      [](const Screen& s) { return s.cells_of(1).substr(kEchoColumn - 1, 3) == "ABC"; });
  EXPECT_EQ(typed.row(1), kInitialsPrompt + std::string("ABC"));
  EXPECT_EQ(typed.cursor, kEchoColumn - 1 + 3);

  const Screen table = session.press_until(XK_Return, is_table);
  const std::vector<uint8_t> file = test::read_file(session.program().high_score_file());
  ASSERT_EQ(file.size(), 159u);
  const std::array<Place, 8> places = read_places(file);
  EXPECT_EQ(places[0].initials, (std::array<float, 3>{65, 66, 67}));
  EXPECT_EQ(places[0].score, static_cast<float>(player_score));
  for (std::size_t offset = 19; offset < file.size(); ++offset) {
    EXPECT_EQ(file[offset], 0) << "offset " << offset;  // places 2 to 8 are 0, and the gaps
  }
  EXPECT_EQ(table.row(2), std::string(48, '-'));
  for (int place = 1; place <= 8; ++place) {
    EXPECT_EQ(table.cells_of(2 + place), table_row(place, places[place - 1])) << "place " << place;
  }
  EXPECT_EQ(table.row(11), std::string(48, '='));
  for (int row = 12; row <= 24; ++row) EXPECT_EQ(table.row(row), "") << "row " << row;
  EXPECT_EQ(table.row(25), kEndPrompt);
  EXPECT_EQ(table.cursor, -1);

  session.x().tap(XK_space);
  EXPECT_EQ(session.program().wait_exit(kHang), 0);
  EXPECT_EQ(test::read_file(session.program().high_score_file()), file);
}

}  // namespace
}  // namespace e2e
