/*
 * Reads the card game's screens and high-score file as the tests see them, and drives a game with
 * real keys. `play_rounds` waits for the first complete round report, then presses Shift until a
 * different report appears, once per round, and at the last round until the caller's test or the
 * default initials-prompt-or-table test passes. The file helpers read and write places as
 * little-endian floats in records 20 bytes apart, so `known_table` and `with_new_first_place`
 * build exact byte images to compare against. `play_to_a_refused_write` and `wait_for_box`
 * together reach and find the error box of a refused write.
 */
#include "game_screens.h"

#include <X11/keysym.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <thread>

namespace e2e {

namespace {

constexpr std::array<const char*, 13> kRanks = {"2", "3",  "4",    "5",     "6",    "7",  "8",
                                                "9", "10", "jack", "queen", "king", "ace"};
constexpr std::array<const char*, 4> kSuits = {"hearts", "diamonds", "clubs", "spades"};
constexpr int kRoundRuleLength = 31;
constexpr int kRecordOffset = 3;  // place p's record starts at 3 + 20 (p - 1)
constexpr int kRecordStep = 20;

// A whole score as the game prints it after `label`: a blank, the digits, a blank; then nothing.
std::optional<int> score_in(const std::string& cells, const std::string& label) {
  // Requires `label` and then one blank at the start of the row, e.g. "player score: 12" followed
  // by blanks up to the row's end.
  if (cells.compare(0, label.size(), label) != 0 || cells[label.size()] != ' ') {
    return std::nullopt;
  }
  const std::size_t digits = label.size() + 1;
  // For "player score: 12 ", digits is 14 and end is 16, so the number is "12"; a row with no
  // digits, or with digits that run to the very end, gives nothing.
  const std::size_t end = cells.find_first_not_of("0123456789", digits);
  if (end == digits || end == std::string::npos ||
      cells.find_first_not_of(' ', end) != std::string::npos) {
    return std::nullopt;
  }
  return std::stoi(cells.substr(digits, end - digits));
}

float float_at(const std::vector<uint8_t>& file, std::size_t offset) {
  uint32_t bits = 0;
  // Bytes are little-endian: the byte at offset + 3 ends up as the float's high byte.
  for (int i = 3; i >= 0; --i) bits = bits << 8 | file.at(offset + i);
  return std::bit_cast<float>(bits);
}

void put_float(std::vector<uint8_t>& file, std::size_t offset, float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void put_place(std::vector<uint8_t>& file, int number, const Place& place) {
  // Place numbers start at 1, so place 2's record is at 23, with the initials at 23, 27 and 31 and
  // the score at 35.
  const std::size_t record = kRecordOffset + kRecordStep * (number - 1);
  for (int i = 0; i < 3; ++i) put_float(file, record + 4 * i, place.initials[i]);
  put_float(file, record + 12, place.score);
}

}  // namespace

std::optional<int> card_value(const std::string& name) {
  for (std::size_t rank = 0; rank < kRanks.size(); ++rank) {
    for (const char* suit : kSuits) {
      // The value is the rank's index plus 2, so "10 of clubs" is 10 and "ace of spades" is 14.
      if (name == std::string(kRanks[rank]) + " of " + suit) return static_cast<int>(rank) + 2;
    }
  }
  return std::nullopt;
}

std::optional<RoundReport> read_report(const Screen& screen) {
  RoundReport report;
  const std::string player = screen.row(1);
  const std::string computer = screen.row(2);
  // Row 1 must start with "player: " (8 characters) and row 2 with "computer: " (10 characters);
  // these lengths are the substr offsets below.
  if (player.rfind("player: ", 0) != 0 || computer.rfind("computer: ", 0) != 0) return std::nullopt;
  report.player_card = player.substr(8);
  report.computer_card = computer.substr(10);
  report.outcome = screen.row(3);
  const auto player_score = score_in(screen.cells_of(5), "player score:");
  const auto computer_score = score_in(screen.cells_of(6), "computer score:");
  if (!card_value(report.player_card) || !card_value(report.computer_card) || !player_score ||
      !computer_score || screen.row(4) != std::string(kRoundRuleLength, '-') ||
      !screen.blank_from(7)) {
    return std::nullopt;
  }
  report.player_score = *player_score;
  report.computer_score = *computer_score;
  return report;
}

bool is_initials_prompt(const Screen& screen) {
  return screen.cells_of(1).compare(0, std::strlen(kInitialsPrompt), kInitialsPrompt) == 0;
}

bool is_table(const Screen& screen) {
  return screen.row(1) == "High scores" && screen.row(25) == kEndPrompt;
}

std::array<Place, 8> read_places(const std::vector<uint8_t>& file) {
  std::array<Place, 8> places;
  for (std::size_t p = 0; p < places.size(); ++p) {
    const std::size_t record = kRecordOffset + kRecordStep * p;
    for (std::size_t i = 0; i < 3; ++i) places[p].initials[i] = float_at(file, record + 4 * i);
    places[p].score = float_at(file, record + 12);
  }
  return places;
}

std::string table_row(int number, const Place& place) {
  std::string row = "#" + std::to_string(number) + " ";
  // An initial code of 0 prints as a blank; the score is truncated to an int and the row is padded
  // with blanks to the full screen width.
  for (float code : place.initials) row.push_back(code == 0 ? ' ' : static_cast<char>(code));
  row += " score :  " + std::to_string(static_cast<int>(place.score)) + " ";
  row.resize(Screen::kColumns, ' ');
  return row;
}

std::vector<RoundReport> play_rounds(Session& session, Screen& after, int rounds,
                                     const ScreenTest& after_last) {
  std::vector<RoundReport> reports;
  RoundReport shown =
      *read_report(session.wait_for([](const Screen& s) { return read_report(s).has_value(); }));
  for (int round = 1; round <= rounds; ++round) {
    reports.push_back(shown);
    const bool last = round == rounds;
    after = session.press_until(XK_Shift_L, [&](const Screen& s) {
      if (last) return after_last ? after_last(s) : is_initials_prompt(s) || is_table(s);
      const std::optional<RoundReport> next = read_report(s);
      // A report equal to the shown one means the screen has not yet moved on to the next round.
      return next && !(*next == shown);
    });
    // The next round's report is the screen that ended this wait, so no second wait is needed.
    if (!last) shown = *read_report(after);
  }
  return reports;
}

std::vector<uint8_t> known_table() {
  // The size is 3 + 20 × 7 + 16, the end of place 8's score; bytes outside the records keep the
  // fill value.
  std::vector<uint8_t> file(159, 0xA5);
  for (int number = 1; number <= 8; ++number) {
    // Place 1 gets the codes 81 ('Q') and score 8, down to place 8 with 88 ('X') and score 1.
    const float initial = static_cast<float>('P' + number);
    put_place(file, number, {{initial, initial, initial}, static_cast<float>(9 - number)});
  }
  return file;
}

std::vector<uint8_t> with_new_first_place(const std::vector<uint8_t>& before, const Place& entry) {
  std::vector<uint8_t> after = before;
  const std::array<Place, 8> old = read_places(before);
  put_place(after, 1, entry);
  // Place 2 takes the old place 1, and so on; the old place 8 is dropped. The lead and gap bytes
  // stay as in `before`.
  for (int number = 2; number <= 8; ++number) put_place(after, number, old[number - 2]);
  return after;
}

bool writes_began(const std::filesystem::path& file, const std::vector<uint8_t>& before) {
  return comes([&] { return test::read_file(file) != before; });
}

std::vector<std::string> refused_write_text(int line) {
  return {"Line: " + std::to_string(line) + " (in main module)", "Path/File access error",
          "Continue?"};
}

Window wait_for_box(XClient& x, const std::string& title, const std::vector<std::string>& text,
                    Window previous) {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < end) {
    // Skipping `previous` lets a second box with the same title and text be found after the first;
    // a window that cannot be grabbed is passed over.
    for (Window box : x.windows_titled(title)) {
      const std::optional<Image> image = x.grab(box);
      if (box != previous && image && read_box_text(*image, static_cast<int>(text.size())) == text)
        return box;
    }
    std::this_thread::sleep_for(10ms);
  }
  return None;
}

bool play_to_a_refused_write(Session& session) {
  // The link must exist before the program starts, so its first open of the high-score file
  // reaches /dev/full.
  std::filesystem::create_symlink("/dev/full", session.program().high_score_file());
  session.start();
  Screen after;
  play_rounds(session, after);
  if (!is_initials_prompt(after)) return false;
  session.x().type("ABC");
  // Waiting for the echo keeps Return from arriving before all three letters have been taken.
  session.wait_for([](const Screen& s) { return s.row(1).ends_with("ABC"); });
  session.x().tap(XK_Return);
  return true;
}

}  // namespace e2e
