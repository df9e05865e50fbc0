// Whole games on the headless front: 26 rounds, the reports, the scores, the end.
#include "game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cards.h"
#include "headless.h"
#include "statement_trace.h"
#include "temp_folder.h"

namespace {

using Screen = std::vector<std::string>;

int card_index(const std::string& name) {
  for (int k = 0; k < game::kCards; ++k) {
    if (game::card_name(k) == name) return k;
  }
  return -1;
}

std::string score_line(const char* label, float score) {
  return label + std::string(" ") +
         std::to_string(static_cast<int>(score));  // trailing blank trimmed
}

struct Round {
  int player_card, computer_card;
};

// Checks one report screen against the scores before the round; returns the round's cards and
// updates the scores as the report must show them.
Round check_report(const Screen& screen, float& player_score, float& computer_score) {
  const Round round{card_index(screen[0].substr(8)), card_index(screen[1].substr(10))};
  EXPECT_EQ(screen[0].substr(0, 8), "player: ");
  EXPECT_EQ(screen[1].substr(0, 10), "computer: ");
  EXPECT_GE(round.player_card, 0) << screen[0];
  EXPECT_GE(round.computer_card, 0) << screen[1];
  const float player_value = game::card_value(round.player_card);
  const float computer_value = game::card_value(round.computer_card);
  if (player_value > computer_value) {
    EXPECT_EQ(screen[2], "player wins!");
    player_score += player_value;
  } else if (player_value < computer_value) {
    EXPECT_EQ(screen[2], "computer wins.");
    computer_score += computer_value;
  } else {
    EXPECT_EQ(screen[2], "push...");
  }
  EXPECT_EQ(screen[3], std::string(31, '-'));
  EXPECT_EQ(screen[4], score_line("player score:", player_score));
  EXPECT_EQ(screen[5], score_line("computer score:", computer_score));
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(screen[row - 1], "") << "row " << row;
  return round;
}

TEST(WholeGame, TwentySixRoundsDealEveryCardOnceAndTheScoresGrowByTheWinnersCard) {
  test::TempFolder folder;
  test::Headless run(folder.path());
  const std::vector<Screen> screens = run.play_rounds();
  ASSERT_EQ(screens.size(), 26u);
  // From the start state at a fixed 5.0 s the first round deals the 5 of diamonds and the ace of
  // hearts.
  EXPECT_EQ(screens[0][0], "player: 5 of diamonds");
  EXPECT_EQ(screens[0][1], "computer: ace of hearts");
  float player_score = 0, computer_score = 0;
  std::set<int> dealt;
  for (const Screen& screen : screens) {
    const Round round = check_report(screen, player_score, computer_score);
    EXPECT_TRUE(dealt.insert(round.player_card).second) << screen[0];
    EXPECT_TRUE(dealt.insert(round.computer_card).second) << screen[1];
  }
  EXPECT_EQ(dealt.size(), 52u);
  EXPECT_LE(player_score + computer_score, 292.0f);

  // After the last key the screen is blank but for the initials prompt of a fresh file.
  ASSERT_GT(player_score, 0.0f);
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  const Screen prompt = run.screen();
  EXPECT_EQ(prompt[0], "New high plscor! Enter intials (3 letters):?");
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(prompt[row - 1], "") << row;
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
}

TEST(WholeGame, FirstReportIsExact) {
  test::TempFolder folder;
  test::Headless run(folder.path());
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  const Screen screen = run.screen();
  EXPECT_EQ(screen[0], "player: 5 of diamonds");
  EXPECT_EQ(screen[1], "computer: ace of hearts");
  EXPECT_EQ(screen[2], "computer wins.");
  EXPECT_EQ(screen[3], "-------------------------------");
  EXPECT_EQ(run.row(5).substr(0, 17), "player score: 0  ");  // sign blank, 0, the appended blank
  EXPECT_EQ(run.row(6).substr(0, 20), "computer score: 14  ");
  EXPECT_EQ(run.probe().page().cell(5, 16), ' ' | 0x07 << 8);
  run.close();
  EXPECT_EQ(run.wait_for_exit(), 0);
}

TEST(WholeGame, ClosingDuringARoundWaitEndsWithoutTouchingTheHighScoreFile) {
  test::TempFolder folder;
  test::Headless run(folder.path());
  ASSERT_EQ(run.play_rounds().size(), 26u);
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  // The file was created and read at the high-score update, but nothing was written.
  EXPECT_TRUE(test::read_file(folder / "high score tovrane.dat").empty());

  test::TempFolder early;
  test::Headless stopped(early.path());
  ASSERT_TRUE(stopped.wait_for(rt::WaitState::key));
  stopped.close();
  ASSERT_EQ(stopped.wait_for_exit(), 0);
  EXPECT_FALSE(std::filesystem::exists(early / "high score tovrane.dat"));
}

using test::range;

TEST(WholeGame, EveryStatementOfAGameChecksWithItsOwnLineNumber) {
  test::TempFolder folder;
  std::optional<int> status;
  test::StatementTrace trace;
  {
    test::Headless run(folder.path(), {},
                       [&trace](test::Headless& r) { trace.attach(r.runtime()); });
    ASSERT_TRUE(run.wait_for(rt::WaitState::line));
    run.type_text("AB\r");  // a two-letter answer: initial code 3 fails at 965
    ASSERT_TRUE(run.wait_for(rt::WaitState::end_prompt));
    run.type('x');
    status = run.wait_for_exit();
    const auto boxes = run.host().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unhandled Error #5");
    EXPECT_EQ(boxes[0].text, "Line: 965 (in main module)\nIllegal function call\nContinue?");
  }
  EXPECT_EQ(status, 0);
  const test::Lines& lines = trace.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), 1299u), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), 868u), 26);  // 26 round reports
  EXPECT_EQ(std::count(lines.begin(), lines.end(), 13u), 1);    // the deck is empty once
  EXPECT_EQ(std::count(lines.begin(), lines.end(), 447u), 0);   // never for the computer
  EXPECT_EQ(std::count(lines.begin(), lines.end(), 2u), 13);    // fill_deck runs once
  // From the empty deck on: the high-score update of a fresh file, new place 1, then the table.
  const auto exit_test = std::find(lines.begin(), lines.end(), 13u);
  std::vector<uint32_t> tail(exit_test + 1, lines.end());
  EXPECT_EQ(tail, test::join({{890, 891},
                              range(892, 923),
                              range(925, 932),
                              range(933, 961),
                              range(963, 966),
                              range(968, 999),
                              range(1261, 1286),
                              range(1288, 1298)}));
}

}  // namespace

namespace {

std::vector<uint8_t> place_one(const std::filesystem::path& folder) {
  const std::vector<uint8_t> file = test::read_file(folder / "high score tovrane.dat");
  return std::vector<uint8_t>(file.begin() + 3, file.begin() + 15);  // the three initial codes
}

std::vector<uint8_t> codes(float a, float b, float c) {
  std::vector<uint8_t> bytes(12);
  std::memcpy(&bytes[0], &a, 4);
  std::memcpy(&bytes[4], &b, 4);
  std::memcpy(&bytes[8], &c, 4);
  return bytes;
}

TEST(KeysOfTheRounds, SpacesWaitInTheBufferAndBecomeTheFirstFifteenCharacters) {
  test::TempFolder folder;
  test::Headless run(folder.path());
  ASSERT_EQ(run.play_rounds(' ').size(), 26u);
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.type_text("ABC");
  ASSERT_TRUE(run.wait_for_echo());
  EXPECT_EQ(run.row(1).substr(45, 18), std::string(15, ' ') + "ABC");
  run.type('\r');
  ASSERT_TRUE(run.wait_for(rt::WaitState::end_prompt));
  run.type('x');
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(place_one(folder.path()), codes(32, 32, 32));
  EXPECT_TRUE(run.host().boxes().empty());
}

TEST(KeysOfTheRounds, AWaitingEnterEndsTheAnswerBeforeThePlayerTypes) {
  struct Case {
    std::vector<int> round_keys;  // the keys of the first rounds; Shift for the rest
    std::vector<uint8_t> codes;
    std::vector<uint32_t> boxes;
  };
  const Case cases[] = {
      {std::vector<int>(26, '\r'), codes(0, 0, 0), {963, 964, 965}},
      {{'Q', '\r'}, codes('Q', 0, 0), {964, 965}},
  };
  for (const Case& c : cases) {
    test::TempFolder folder;
    test::Headless run(folder.path());
    for (const int key : c.round_keys) ASSERT_EQ(run.play_rounds(key, 1).size(), 1u);
    run.play_rounds(rt::Runtime::kNoKey, 26 - static_cast<int>(c.round_keys.size()));
    // The end prompt comes without any typing at the initials prompt; the Enters still waiting
    // are thrown away there, and only a key that enters the buffer ends it.
    ASSERT_TRUE(run.wait_for(rt::WaitState::end_prompt));
    EXPECT_EQ(run.probe().keys().size(), 0u);
    run.type('x');
    ASSERT_EQ(run.wait_for_exit(), 0);
    EXPECT_EQ(place_one(folder.path()), c.codes);
    EXPECT_EQ(test::box_lines(run.host().boxes()), c.boxes);
  }
}

}  // namespace
