// The statement line numbers that reach the statement check when the event flag is held set.
#include <gtest/gtest.h>

#include "cards.h"
#include "game.h"
#include "headless.h"
#include "statement_trace.h"

namespace {

using test::join;
using test::Lines;

Lines repeat(uint32_t line, int times) { return Lines(static_cast<std::size_t>(times), line); }

// Members are built in declaration order, so host and clock must come before the runtime, and the
// runtime before the game that uses it.
struct GameTrace : ::testing::Test {
  test::ScriptedHost host;
  test::FixedClock clock{5000};  // 5.0 s: from the start state the indexes 16, 12, 1, 21, 12, 2
  rt::Runtime runtime{host, clock};
  game::Game game{runtime};
  test::StatementTrace trace;

  void SetUp() override {
    trace.attach(runtime);
    // The trace is attached before any stage runs, so each take() returns only the lines of the
    // stage just called. Every flag is set to 1, so each card counts as present unless a test
    // clears it.
    game.in_deck.fill(1);
  }
  // A draw that takes card d at once: label, counts, reseed, index, then case d's five lines.
  static Lines taking(uint32_t label, uint32_t reseed, uint32_t cases, uint32_t d) {
    // Each card's case block sits 8 lines after the previous one; for the player's card 16 with
    // cases at 17, the block starts at 17 + 128 = 145 and the trace ends 145 to 149.
    const uint32_t first = cases + 8 * d;
    return {label,      label + 1, label + 2, label + 3, label + 4, label + 5, reseed,
            reseed + 1, first,     first + 1, first + 2, first + 3, first + 4};
  }
};

TEST_F(GameTrace, FillDeckChecksItsLabelThenThirteenAssignmentsOnEachOfLinesTwoToFive) {
  game.in_deck.fill(0);
  EXPECT_EQ(game::fill_deck(game), game::Stage::player_draw);
  EXPECT_EQ(trace.take(), join({{1}, repeat(2, 13), repeat(3, 13), repeat(4, 13), repeat(5, 13)}));
  for (const float flag : game.in_deck) EXPECT_EQ(flag, 1.0f);
}

TEST_F(GameTrace, DrawsThatTakeTheirCardAtOnce) {
  // cards_left is counted before the card is taken: 52 for the player, then 51 for the computer
  // once card 16 is gone.
  EXPECT_EQ(game::player_draw(game), game::Stage::computer_draw);
  EXPECT_EQ(trace.take(), taking(7, 15, 17, 16));
  EXPECT_EQ(game.player.card.card_name, "5 of diamonds");
  EXPECT_EQ(game.player.card.card_value, 5.0f);
  EXPECT_EQ(game::computer_draw(game), game::Stage::show_round);
  EXPECT_EQ(trace.take(), taking(441, 448, 450, 12));
  EXPECT_EQ(game.computer.card.card_name, "ace of hearts");
  EXPECT_EQ(game.in_deck[16], 0.0f);
  EXPECT_EQ(game.in_deck[12], 0.0f);
  EXPECT_EQ(game.player.cards_left, 52.0f);
  EXPECT_EQ(game.computer.cards_left, 51.0f);
}

TEST_F(GameTrace, AttemptThatMissesGoesBackThroughItsLabelAndChangesNothing) {
  struct DrawStage {
    game::Stage (*draw)(game::Game&);
    uint32_t label, reseed, cases;
  };
  for (const auto& [draw, label, reseed, cases] :
       {DrawStage{game::player_draw, 7, 15, 17}, DrawStage{game::computer_draw, 441, 448, 450}}) {
    rt::Probe(runtime).generator().set_state(rt::Generator::kStartState);
    game.in_deck.fill(1);
    game.in_deck[16] = 0;
    game::Side& side = label == 7 ? game.player : game.computer;
    side.card.card_name = "last round's card";
    side.card.card_value = 9;
    const game::Stage again = label == 7 ? game::Stage::player_draw : game::Stage::computer_draw;
    EXPECT_EQ(draw(game), again);
    const uint32_t l = label;
    // The index test of case 16 holds, its flag test fails: no further check in this attempt.
    EXPECT_EQ(trace.take(),
              (Lines{l, l + 1, l + 2, l + 3, l + 4, l + 5, reseed, reseed + 1, cases + 8 * 16}));
    EXPECT_EQ(side.card.card_name, "last round's card");
    EXPECT_EQ(side.card.card_value, 9.0f);
    // A miss still stores the drawn index, while the name, value and deck flags stay as they were.
    EXPECT_EQ(side.card.draw_index, 16.0f);
    EXPECT_EQ(std::count(game.in_deck.begin(), game.in_deck.end(), 1.0f), 51);
    EXPECT_NE(draw(game), again);  // the next attempt draws 12 and takes it
    EXPECT_EQ(trace.take(), taking(label, reseed, cases, 12));
  }
}

TEST_F(GameTrace, EmptyDeckLeavesForTheHighScoresWithoutReadingTheClock) {
  game.in_deck.fill(0);
  // An arbitrary state shows that the generator is neither reseeded nor advanced when the count
  // finds no card.
  rt::Probe(runtime).generator().set_state(0x123456);
  EXPECT_EQ(game::player_draw(game), game::Stage::update_high_scores);
  EXPECT_EQ(trace.take(), (Lines{7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(rt::Probe(runtime).generator().state(), 0x123456u);
}

TEST_F(GameTrace, OneCardLeftIsTakenWithin243AttemptsAtOneClockReading) {
  // For each single remaining card, the draw is repeated while it returns its own stage; the loop
  // ends on the first attempt that takes the card.
  for (int last = 0; last < game::kCards; ++last) {
    game.in_deck.fill(0);
    game.in_deck[last] = 1;
    int attempts = 1;
    while (game::computer_draw(game) == game::Stage::computer_draw) ++attempts;
    ASSERT_LE(attempts, 243) << last;
    EXPECT_EQ(game.computer.card.card_name, game::card_name(last));
  }
}

TEST_F(GameTrace, ShowRoundChecksEachOutcomeAndTheWait) {
  struct Case {
    int player_card, computer_card;
    Lines outcome;
    float player_score, computer_score;  // from 20 and 31: the winner's own card value is added
  };
  const Case cases[] = {
      {51, 11, {871, 872, 873}, 34, 31},  // ace of spades beats king of hearts
      {27, 22, {875, 876, 877}, 20, 42},  // 3 of clubs loses to jack of diamonds
      {5, 31, {879, 880}, 20, 31},        // 7 of hearts against 7 of clubs: a push
  };
  for (const Case& c : cases) {
    game.player_score = 20;
    game.computer_score = 31;
    // A card is set as draw index, name and value, so show_round sees a consistent pair.
    game.player.card = {static_cast<float>(c.player_card),
                        std::string(game::card_name(c.player_card)),
                        game::card_value(c.player_card)};
    game.computer.card = {static_cast<float>(c.computer_card),
                          std::string(game::card_name(c.computer_card)),
                          game::card_value(c.computer_card)};
    EXPECT_EQ(game::show_round(game), game::Stage::player_draw);
    const Lines all = trace.take();
    // Only the outcome lines differ per case; a push runs two lines instead of three. The winner's
    // card value is added, so 20 + 14 = 34 for the ace and 31 + 11 = 42 for the jack.
    EXPECT_EQ(all, join({{868, 869, 870}, c.outcome, {882, 883, 884, 0, 886, 887}}))
        << c.player_card;
    EXPECT_EQ(game.player_score, c.player_score);
    EXPECT_EQ(game.computer_score, c.computer_score);
  }
}

}  // namespace
