// show_high_scores: the table of eight places, then the end statement.
#include "game.h"
#include "print_line.h"

namespace game {

namespace {

constexpr std::string_view kTitle = "High scores";
constexpr std::string_view kTopRule = "------------------------------------------------";
constexpr std::string_view kBottomRule = "================================================";
static_assert(kTopRule.size() == 48 && kBottomRule.size() == 48);
// Indexed by place - 1.
constexpr std::array<std::string_view, kPlaces> kPlaceItems{"#1 ", "#2 ", "#3 ", "#4 ",
                                                            "#5 ", "#6 ", "#7 ", "#8 "};

// Statement line numbers; initial text n (1 to 24) is made at 1262 + n, place p's row at 1289 + p.
constexpr uint32_t kLabel = 1261, kClear = 1262, kFirstInitialText = 1263;
// Each place's row follows the top rule at kTopRuleLine + place, so after place 8 at 1297 the
// bottom rule is 1298.
constexpr uint32_t kTitleLine = 1288, kTopRuleLine = 1289, kBottomRuleLine = 1298;

// Turns each place's three float codes into one-character texts, stored flat: place p, letter k
// goes to index 3 * (p - 1) + k, so place 2, k = 1 lands at index 4. Each text marks the next
// statement line, from 1263 on.
void make_initial_texts(Game& game) {
  uint32_t line = kFirstInitialText;
  for (int place = 1; place <= kPlaces; ++place) {
    for (int k = 0; k < 3; ++k) {
      const float code = game.table[place - 1].initial_codes[k];
      game.initial_texts[3 * (place - 1) + k] =
          game.runtime.char_from_code(rt::round_to_integer(code));
      game.done(line++);
    }
  }
}

}  // namespace

void show_high_scores(Game& game) {
  rt::Runtime& runtime = game.runtime;
  game.done(kLabel);
  runtime.clear_screen();
  game.done(kClear);
  make_initial_texts(game);
  print_line(runtime, {kTitle});
  game.done(kTitleLine);
  print_line(runtime, {kTopRule});
  game.done(kTopRuleLine);
  for (int place = 1; place <= kPlaces; ++place) {
    // Points at this place's three texts in the same flat layout that make_initial_texts filled,
    // so initials[0] to initials[2] are its letters.
    const std::string* initials = &game.initial_texts[3 * (place - 1)];
    print_line(runtime, {kPlaceItems[place - 1], initials[0], initials[1], initials[2],
                         " score : ", number_item(game.table[place - 1].entry_score)});
    game.done(kTopRuleLine + place);
  }
  print_line(runtime, {kBottomRule});
  game.done(kBottomRuleLine);
  // The end statement comes last, after the whole table has been printed.
  runtime.end_program();
}

}  // namespace game
