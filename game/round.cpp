// show_round: the round report, the scores, the wait for a key and the cleared screen.
#include "game.h"
#include "print_line.h"

namespace game {

namespace {

constexpr std::string_view kRoundRule = "-------------------------------";  // 31 dashes
static_assert(kRoundRule.size() == 31);

// Statement line numbers of show_round.
constexpr uint32_t kLabel = 868, kPlayerLine = 869, kComputerLine = 870;
constexpr uint32_t kPlayerWinsTest = 871, kPlayerWinsLine = 872, kPlayerScoreAdded = 873;
constexpr uint32_t kComputerWinsTest = 875, kComputerWinsLine = 876, kComputerScoreAdded = 877;
constexpr uint32_t kPushTest = 879, kPushLine = 880;
constexpr uint32_t kRuleLine = 882, kPlayerScoreLine = 883, kComputerScoreLine = 884;
constexpr uint32_t kWait = 886, kClear = 887;

// The two cards drawn.
void report_cards(Game& game) {
  print_line(game.runtime, {"player: ", game.player.card.card_name});
  game.done(kPlayerLine);
  print_line(game.runtime, {"computer: ", game.computer.card.card_name});
  game.done(kComputerLine);
}

// The outcome: the higher card adds its value to its side's score; a tie scores nothing.
void score_round(Game& game) {
  rt::Runtime& runtime = game.runtime;
  const float player = game.player.card.card_value;
  const float computer = game.computer.card.card_value;
  if (player > computer) {
    game.done(kPlayerWinsTest);
    print_line(runtime, {"player wins!"});
    game.done(kPlayerWinsLine);
    game.player_score = game.player_score + player;
    game.done(kPlayerScoreAdded);
  }
  if (player < computer) {
    game.done(kComputerWinsTest);
    print_line(runtime, {"computer wins."});
    game.done(kComputerWinsLine);
    game.computer_score = game.computer_score + computer;
    game.done(kComputerScoreAdded);
  }
  if (player == computer) {
    game.done(kPushTest);
    print_line(runtime, {"push..."});
    game.done(kPushLine);
  }
}

// The rule and both scores.
void report_scores(Game& game) {
  rt::Runtime& runtime = game.runtime;
  print_line(runtime, {kRoundRule});
  game.done(kRuleLine);
  print_line(runtime, {"player score:", number_item(game.player_score)});
  game.done(kPlayerScoreLine);
  print_line(runtime, {"computer score:", number_item(game.computer_score)});
  game.done(kComputerScoreLine);
}

}  // namespace

Stage show_round(Game& game) {
  game.done(kLabel);
  report_cards(game);
  score_round(game);
  report_scores(game);
  game.runtime.wait_for_key();
  game.done(kWait);
  game.runtime.clear_screen();
  game.done(kClear);
  return Stage::player_draw;
}

}  // namespace game
