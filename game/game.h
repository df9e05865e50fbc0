#pragma once
// The game's variables and its stages. Every number of the game is a float; every stored result
// is rounded to single precision. Statements hand over to the runtime with `done(line)`, which
// costs one relaxed load while no event is pending.
#include <array>
#include <string>

#include "runtime.h"

namespace game {

inline constexpr int kCards = 52;
inline constexpr int kSuits = 4;
inline constexpr int kRanks = 13;
inline constexpr int kPlaces = 8;

struct DrawnCard {
  float draw_index = 0;
  std::string card_name;
  float card_value = 0;
};

// One side's draw variables.
struct Side {
  std::array<float, kSuits> suit_counts{};
  float cards_left = 0;
  DrawnCard card;
};

struct HighScoreEntry {
  std::array<float, 3> initial_codes{};
  float entry_score = 0;
};

enum class Stage {
  fill_deck,
  player_draw,
  computer_draw,
  show_round,
  update_high_scores,
  show_high_scores
};

struct Game {
  explicit Game(rt::Runtime& runtime_) : runtime(runtime_) {}
  void done(uint32_t line) { runtime.done(line); }

  rt::Runtime& runtime;
  std::array<float, kCards> in_deck{};
  Side player;
  Side computer;
  float player_score = 0;
  float computer_score = 0;
  std::array<HighScoreEntry, kPlaces> table{};  // place p at table[p - 1]
  std::string initials_answer;
  std::array<std::string, 3 * kPlaces> initial_texts;
};

// The draw index of a random number 0 <= r < 1: the product r * 52 rounded once to single
// precision, then rounded down, so 0 to 51.
float random_card_index(float random);

Stage fill_deck(Game& game);
Stage player_draw(Game& game);
Stage computer_draw(Game& game);
Stage show_round(Game& game);
Stage update_high_scores(Game& game);
[[noreturn]] void show_high_scores(Game& game);

}  // namespace game
