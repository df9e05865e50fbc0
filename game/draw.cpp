// The draw stages: one draw attempt per pass, until a card is taken or the deck is empty.
#include "cards.h"
#include "game.h"

namespace game {

namespace {

// Statement line numbers of one side's draw attempt. Case k of take_card stands on the lines
// case_base + 8k (index test), +1 (flag test), +2 (flag cleared), +3 (card name), +4 (card value).
struct DrawLines {
  uint32_t label;
  uint32_t first_suit_count;  // hearts; diamonds, clubs and spades follow
  uint32_t cards_left;
  uint32_t exit_test;
  uint32_t reseed;
  uint32_t draw_index;
  uint32_t case_base;
};
//                                   label suits left exit reseed index cases
constexpr DrawLines kPlayerLines{7, 8, 12, 13, 15, 16, 17};
constexpr DrawLines kComputerLines{441, 442, 446, 447, 448, 449, 450};
constexpr uint32_t kLinesPerCase = 8;

// Counts the cards still in the deck into `side`, suit by suit, then all of them.
void count_deck(Game& game, Side& side, const DrawLines& lines) {
  for (int suit = 0; suit < kSuits; ++suit) {
    float count = 0;
    for (int rank = 0; rank < kRanks; ++rank) count = count + game.in_deck[suit * kRanks + rank];
    side.suit_counts[suit] = count;
    game.done(lines.first_suit_count + suit);
  }
  side.cards_left =
      side.suit_counts[0] + side.suit_counts[1] + side.suit_counts[2] + side.suit_counts[3];
  game.done(lines.cards_left);
}

// Reseeds the generator from the clock and draws the index 0 to 51 of a card.
void draw_index(Game& game, Side& side, const DrawLines& lines) {
  rt::Runtime& runtime = game.runtime;
  runtime.seed_generator(runtime.seconds_since_midnight());
  game.done(lines.reseed);
  side.card.draw_index = random_card_index(runtime.next_random());
  game.done(lines.draw_index);
}

// The case of the drawn index: takes its card into `side` when it is still in the deck; false
// when it is gone.
bool take_card(Game& game, Side& side, const DrawLines& lines) {
  for (int k = 0; k < kCards; ++k) {
    if (side.card.draw_index != static_cast<float>(k)) continue;
    const uint32_t line = lines.case_base + kLinesPerCase * k;
    game.done(line);
    if (game.in_deck[k] != 1) continue;  // gone: the higher cases all fail
    game.done(line + 1);
    game.in_deck[k] = 0;
    game.done(line + 2);
    side.card.card_name = card_name(k);
    game.done(line + 3);
    side.card.card_value = card_value(k);
    game.done(line + 4);
    return true;
  }
  return false;
}

// One draw attempt: returns `next` when a card was taken, `update_high_scores` when the deck is
// empty, and `again` (this stage) when the drawn card is gone.
Stage draw_attempt(Game& game, Side& side, const DrawLines& lines, Stage next, Stage again) {
  game.done(lines.label);
  count_deck(game, side, lines);
  if (side.cards_left <= 0) {
    game.done(lines.exit_test);
    return Stage::update_high_scores;
  }
  draw_index(game, side, lines);
  return take_card(game, side, lines) ? next : again;
}

}  // namespace

float random_card_index(float random) {
  const float product = random * 52.0f;  // one float multiply: the exact product, rounded once
  return rt::round_down(product);
}

Stage player_draw(Game& game) {
  return draw_attempt(game, game.player, kPlayerLines, Stage::computer_draw, Stage::player_draw);
}

Stage computer_draw(Game& game) {
  return draw_attempt(game, game.computer, kComputerLines, Stage::show_round, Stage::computer_draw);
}

}  // namespace game
