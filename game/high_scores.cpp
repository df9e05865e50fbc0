// update_high_scores: open and read the high-score file, find the new place, and for a qualifying
// score ask for the initials, shift the lower places down, store the entry and write it back.
#include <bit>

#include "game.h"

namespace game {

namespace {

// A table cell's 4 bytes go to and from the file as they are: little-endian binary32.
static_assert(std::endian::native == std::endian::little && sizeof(float) == 4);

constexpr const char* kFileName = "high score tovrane.dat";
constexpr int kFileNumber = 1;
constexpr uint32_t kLabel = 890, kOpen = 891, kFirstRead = 892;
constexpr uint32_t kFindPlaceFirst = 925;  // place 8's test; place 1's is 932
constexpr int kValuesPerPlace = 4;         // initial codes 1, 2, 3 and the entry score

// 1-based byte position of value i (0 to 3) of place p (1 to 8): records 20 bytes apart from 4.
int64_t position(int place, int value) { return 20 * (place - 1) + 4 + 4 * value; }

float& cell(Game& game, int place, int value) {
  HighScoreEntry& entry = game.table[place - 1];
  return value < 3 ? entry.initial_codes[value] : entry.entry_score;
}

// The statement line numbers of the insertion block of each new place. Within a range the
// numbers are consecutive in the order the statements run.
struct InsertionBlock {
  uint32_t ask_line;
  uint32_t first_shift;  // 4 per place moved down, places 8 to p + 1
  uint32_t first_code;   // initial codes 1, 2, 3
  uint32_t entry_score;
  uint32_t first_write;  // 4 per place written, places p to 8
};
constexpr std::array<InsertionBlock, kPlaces> kBlocks{{
    // ask_line, first shift, first code, entry score, first write; new place
    {933, 934, 963, 966, 968},       // 1
    {1003, 1004, 1029, 1032, 1033},  // 2
    {1064, 1065, 1086, 1089, 1090},  // 3
    {1117, 1118, 1135, 1138, 1139},  // 4
    {1162, 1163, 1176, 1179, 1180},  // 5
    {1199, 1200, 1208, 1211, 1212},  // 6
    {1227, 1228, 1233, 1236, 1237},  // 7
    {1248, 0, 1249, 1252, 1253},     // 8: nothing to shift
}};

// A place with a value that could not be read is never written over, nor is any place below it:
// the file may hold there what the table in memory lacks. Their writes fail with 75 and leave the
// file's bytes as they were; the places above are written as usual.
void read_high_score_table(Game& game) {
  rt::Runtime& runtime = game.runtime;
  uint32_t line = kFirstRead;
  for (int place = 1; place <= kPlaces; ++place) {
    for (int value = 0; value < kValuesPerPlace; ++value) {
      runtime.read_bytes_at(kFileNumber, position(place, value), &cell(game, place, value), 4);
      if (runtime.error_pending()) runtime.refuse_writes_from(kFileNumber, position(place, 0));
      game.done(line++);
    }
  }
}

// The new place of the player score, or 0 when it earns none: comparisons from place 8 upward,
// strictly greater but for place 1, where equal is enough; NaN fails them all.
int find_place(Game& game) {
  const float score = game.player_score;
  uint32_t line = kFindPlaceFirst;
  for (int place = kPlaces; place >= 2; --place) {
    if (!(score > game.table[place - 1].entry_score)) return place == kPlaces ? 0 : place + 1;
    game.done(line++);
  }
  if (!(score >= game.table[0].entry_score)) return 2;
  game.done(line);
  return 1;
}

void ask_line(Game& game) {
  rt::Runtime& runtime = game.runtime;
  runtime.print_item("New high plscor! Enter intials (3 letters):", false);
  runtime.print_item("? ", false);
  runtime.read_keyboard_line(game.initials_answer);
  if (runtime.stopping()) runtime.stop_game_thread();
}

void shift_places_down(Game& game, int new_place, uint32_t line) {
  for (int place = kPlaces; place > new_place; --place) {
    for (int value = 0; value < kValuesPerPlace; ++value) {
      cell(game, place, value) = cell(game, place - 1, value);
      game.done(line++);
    }
  }
}

void store_new_entry(Game& game, int new_place, const InsertionBlock& block) {
  HighScoreEntry& entry = game.table[new_place - 1];
  for (int k = 1; k <= 3; ++k) {
    entry.initial_codes[k - 1] =
        game.runtime.code_from_char(rt::substring(game.initials_answer, k, 1));
    game.done(block.first_code + k - 1);
  }
  entry.entry_score = game.player_score;
  game.done(block.entry_score);
}

// Writes places p to 8. A stop that comes meanwhile is honoured after the last write, so a close
// never leaves the table half written; pauses and errors are served at every write.
void write_places_from(Game& game, int new_place, uint32_t line) {
  rt::Runtime& runtime = game.runtime;
  runtime.defer_stop(true);
  for (int place = new_place; place <= kPlaces; ++place) {
    for (int value = 0; value < kValuesPerPlace; ++value) {
      runtime.write_bytes_at(kFileNumber, position(place, value), &cell(game, place, value), 4);
      if (place == kPlaces && value == kValuesPerPlace - 1) runtime.defer_stop(false);
      game.done(line++);
    }
  }
}

}  // namespace

Stage update_high_scores(Game& game) {
  game.done(kLabel);
  game.runtime.open_binary_file(kFileNumber, kFileName);
  game.done(kOpen);
  read_high_score_table(game);
  const int new_place = find_place(game);
  if (new_place == 0) return Stage::show_high_scores;
  const InsertionBlock& block = kBlocks[new_place - 1];
  ask_line(game);
  game.done(block.ask_line);
  shift_places_down(game, new_place, block.first_shift);
  store_new_entry(game, new_place, block);
  write_places_from(game, new_place, block.first_write);
  return Stage::show_high_scores;
}

}  // namespace game
