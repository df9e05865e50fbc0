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

}  // namespace

Stage show_round(Game& game) {
  rt::Runtime& runtime = game.runtime;
  const DrawnCard& player = game.player.card;
  const DrawnCard& computer = game.computer.card;
  game.done(kLabel);
  print_line(runtime, {"player: ", player.card_name});
  game.done(kPlayerLine);
  print_line(runtime, {"computer: ", computer.card_name});
  game.done(kComputerLine);
  if (player.card_value > computer.card_value) {
    game.done(kPlayerWinsTest);
    print_line(runtime, {"player wins!"});
    game.done(kPlayerWinsLine);
    game.player_score = game.player_score + player.card_value;
    game.done(kPlayerScoreAdded);
  }
  if (player.card_value < computer.card_value) {
    game.done(kComputerWinsTest);
    print_line(runtime, {"computer wins."});
    game.done(kComputerWinsLine);
    game.computer_score = game.computer_score + computer.card_value;
    game.done(kComputerScoreAdded);
  }
  if (player.card_value == computer.card_value) {
    game.done(kPushTest);
    print_line(runtime, {"push..."});
    game.done(kPushLine);
  }
  print_line(runtime, {kRoundRule});
  game.done(kRuleLine);
  print_line(runtime, {"player score:", number_item(game.player_score)});
  game.done(kPlayerScoreLine);
  print_line(runtime, {"computer score:", number_item(game.computer_score)});
  game.done(kComputerScoreLine);
  runtime.wait_for_key();
  game.done(kWait);
  runtime.clear_screen();
  game.done(kClear);
  return Stage::player_draw;
}

}  // namespace game
