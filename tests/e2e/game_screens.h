#pragma once
// The card game's screens as the tests read them: round reports, the initials prompt, the table
// and the end prompt; and playing the 26 rounds with real keys.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace e2e {

inline constexpr char kInitialsPrompt[] = "New high plscor! Enter intials (3 letters):? ";
inline constexpr int kEchoColumn = 46;
inline constexpr char kEndPrompt[] = "Press any key to continue";
inline constexpr int kRounds = 26;

struct RoundReport {
  std::string player_card;
  std::string computer_card;
  std::string outcome;  // row 3
  int player_score = 0;
  int computer_score = 0;
  bool operator==(const RoundReport&) const = default;
};

// The value 2 to 14 of a card name such as "queen of hearts"; nothing for any other text.
std::optional<int> card_value(const std::string& name);
// The report on a screen that shows one whole round report in rows 1 to 6 and nothing else.
std::optional<RoundReport> read_report(const Screen& screen);
bool is_initials_prompt(const Screen& screen);
// The table display with the end prompt under it.
bool is_table(const Screen& screen);

// One place of the high-score file: three initial codes and the score.
struct Place {
  std::array<float, 3> initials{};
  float score = 0;
};
std::array<Place, 8> read_places(const std::vector<uint8_t>& file);
// Row 2 + place of the table for `place` as the game prints it, all 80 cells.
std::string table_row(int number, const Place& place);

// A full high-score file: scores 8 down to 1, each place under three initials of its own, and
// something in the lead and gap bytes.
std::vector<uint8_t> known_table();
// The high-score file `before` with `entry` at place 1 and places 1 to 7 moved down.
std::vector<uint8_t> with_new_first_place(const std::vector<uint8_t>& before, const Place& entry);
// Waits until the first write of an insertion block is in `file`, which held `before`; false when
// none comes (a hang).
bool writes_began(const std::filesystem::path& file, const std::vector<uint8_t>& before);

// Plays the last `rounds` rounds from the report on the screen, going on after each with Shift
// alone (which puts nothing into the type-ahead buffer). Returns their reports and, in `after`,
// the screen that follows the last round: the first that `after_last` accepts (by default the
// initials prompt or the table).
std::vector<RoundReport> play_rounds(Session& session, Screen& after, int rounds = kRounds,
                                     const ScreenTest& after_last = {});

// The box of a write that the high-score file refuses, and its text lines for the statement at
// `line`. A new place 1 is written by statements 968 to 999.
inline constexpr char kRefusedWriteTitle[] = "Unhandled Error #75";
inline constexpr int kFirstWrite = 968;
std::vector<std::string> refused_write_text(int line);

// The newest box titled `title` (another window than `previous`) once it shows the text lines
// `text`; None when none comes (a hang).
Window wait_for_box(XClient& x, const std::string& title, const std::vector<std::string>& text,
                    Window previous = None);

// Makes the high-score file of `session` a link to /dev/full, which reads zeros and refuses every
// write (error 75), starts the program, plays the 26 rounds and enters the initials "ABC": the
// box of the first refused write follows. False when the game ended without the initials prompt
// (a game without a won round writes nothing).
bool play_to_a_refused_write(Session& session);

}  // namespace e2e
