#pragma once
// The end of a game on the headless front: the high-score update and the table display run with a
// chosen player score in a temporary folder, typing a given answer at the initials prompt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "headless.h"

namespace test {

using Bytes = std::vector<uint8_t>;

// One place of the high-score table as the file holds it.
struct Place {
  float code1 = 0, code2 = 0, code3 = 0, score = 0;
  bool operator==(const Place&) const = default;
};
using Table = std::array<Place, 8>;

// A complete file (159 bytes) holding `table`, every other byte `filler`.
Bytes file_of(const Table& table, uint8_t filler = 0);
// The table as a file holds it; values past its end read as 0.
Table table_of(const Bytes& file);
// The table of entry scores s1..s8 with no initials.
Table scores(std::initializer_list<float> entry_scores);

struct Ending {
  std::vector<RecordedBox> boxes;
  std::vector<std::string> prompt;  // rows 1 to 25 when the initials were asked for, else empty
  std::vector<std::string> typed;   // rows 1 to 25 with the answer typed, before its Enter
  std::vector<std::string> table;   // rows 1 to 25 at the end prompt, else empty
  std::vector<uint32_t> lines;      // every checked statement line number, in order
  std::optional<int> status;

  // The "Line: n" numbers of the boxes, and their titles' error numbers.
  std::vector<uint32_t> box_lines() const;
  std::vector<uint32_t> box_errors() const;
};

// The routine of the runs below: update_high_scores and show_high_scores with `player_score`, on
// an empty deck.
rt::GameRoutine high_score_stages(float player_score);

// Runs the high-score stages with `player_score` in `folder`, the event flag held set; types
// `answer` at the initials prompt, answers the boxes with `answers` (then Yes), and a key at the
// end prompt. With `close_at_line`, the window is closed when that statement is checked.
Ending finish_game(const std::filesystem::path& folder, float player_score,
                   const std::string& answer, const std::vector<rt::BoxAnswer>& answers = {},
                   uint32_t close_at_line = 0);

// Ending as text and back, to carry it out of a child process.
std::string to_text(const Ending& ending);
Ending from_text(const std::string& text);

}  // namespace test
