/*
 * Builds the 52 card names once at start-up and derives a card's name and value from its index:
 * the rank is the index mod 13 and the suit is the index divided by 13. fill_deck marks every card
 * present and reports one statement line per card.
 */
#include "cards.h"

#include <array>
#include <string>

#include "game.h"

namespace game {

namespace {

constexpr std::array<std::string_view, kRanks> kRankWords{
    "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king", "ace"};
constexpr std::array<std::string_view, kSuits> kSuitWords{"hearts", "diamonds", "clubs", "spades"};

const std::array<std::string, kCards> kCardNames = [] {
  std::array<std::string, kCards> names;
  for (int k = 0; k < kCards; ++k) {
    // E.g. index 22: 22 % 13 = 9 gives "jack" and 22 / 13 = 1 gives "diamonds", so "jack of
    // diamonds".
    names[k] = std::string(kRankWords[k % kRanks]) + " of " + std::string(kSuitWords[k / kRanks]);
  }
  return names;
}();

// fill_deck: label line 1, then line 2 + suit holds the suit's 13 flag settings.
constexpr uint32_t kFillDeckLabel = 1;
constexpr uint32_t kFirstSuitLine = 2;

}  // namespace

std::string_view card_name(int card_index) { return kCardNames[card_index]; }

float card_value(int card_index) { return static_cast<float>(2 + card_index % kRanks); }

Stage fill_deck(Game& game) {
  game.done(kFillDeckLabel);
  for (int k = 0; k < kCards; ++k) {
    game.in_deck[k] = 1;
    game.done(kFirstSuitLine + k / kRanks);
  }
  return Stage::player_draw;
}

}  // namespace game
