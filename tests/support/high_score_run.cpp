/*
 * Runs the high-score stages of the game with a chosen player score and records how they end.
 * high_score_stages builds a routine with only the update and show stages. finish_game drives it
 * headless, typing a name at the line prompt and a key at the end prompt, then collects screens,
 * boxes, the exit status and traced lines into an Ending. file_of and table_of convert between a
 * score table and its byte image, and to_text/from_text store an Ending as plain text.
 */
#include "high_score_run.h"

#include <cstring>
#include <sstream>

#include "game.h"
#include "statement_trace.h"

namespace test {

namespace {

constexpr std::size_t kCompleteFile = 159;

std::size_t offset(int place, int value) {
  // Each place takes 20 bytes and its four 4-byte values start 3 bytes in. For example, place 1,
  // value 2 is at 20 + 3 + 8 = 31. The last value of place 7 ends at 155 + 4 = 159, which is
  // exactly kCompleteFile.
  return 20 * static_cast<std::size_t>(place) + 3 + 4 * static_cast<std::size_t>(value);
}

// The four values of a place are indexed 0 to 3, starting from code1.
float* values(Place& place) { return &place.code1; }
const float* values(const Place& place) { return &place.code1; }

}  // namespace

rt::GameRoutine high_score_stages(float player_score) {
  return [player_score](rt::Runtime& runtime) {
    game::Game game(runtime);
    game.player_score = player_score;
    game::update_high_scores(game);
    game::show_high_scores(game);
  };
}

Bytes file_of(const Table& table, uint8_t filler) {
  // Bytes outside the value slots keep `filler`.
  Bytes file(kCompleteFile, filler);
  for (int p = 0; p < 8; ++p) {
    for (int v = 0; v < 4; ++v) std::memcpy(&file[offset(p, v)], &values(table[p])[v], 4);
  }
  return file;
}

Table table_of(const Bytes& file) {
  Table table{};
  for (int p = 0; p < 8; ++p) {
    for (int v = 0; v < 4; ++v) {
      uint8_t bytes[4] = {};
      for (std::size_t i = 0; i < 4; ++i) {
        // Bytes past the end of a short file stay zero, so a truncated file gives zero values
        // rather than failing.
        if (offset(p, v) + i < file.size()) bytes[i] = file[offset(p, v) + i];
      }
      std::memcpy(&values(table[p])[v], bytes, 4);
    }
  }
  return table;
}

Table scores(std::initializer_list<float> entry_scores) {
  Table table{};
  int p = 0;
  // Entries fill places in order from 0. Places with no entry keep the zero-initialized score.
  for (const float score : entry_scores) table[p++].score = score;
  return table;
}

std::vector<uint32_t> Ending::box_lines() const { return test::box_lines(boxes); }

std::vector<uint32_t> Ending::box_errors() const { return test::box_errors(boxes); }

Ending finish_game(const std::filesystem::path& folder, float player_score,
                   const std::string& answer, const std::vector<rt::BoxAnswer>& answers,
                   uint32_t close_at_line) {
  StatementTrace trace(close_at_line);
  Ending ending;
  Headless run(folder, high_score_stages(player_score), [&answers, &trace](Headless& r) {
    r.host().script(answers);
    // The trace is attached in `prepare`, before the game thread starts, so it sees every
    // statement.
    trace.attach(r.runtime());
  });
  // Waits until the game waits for `state`, or for the end prompt, or the program ended.
  const auto waits_for = [&run](rt::WaitState state) {
    rt::WaitState now = rt::WaitState::running;
    run.wait_until(
        [&] {
          now = run.probe().wait_state();
          // The wait also stops at the end prompt or at the program's end, so a stage that never
          // arrives does not cost the whole 20 s. The caller learns whether the requested state
          // itself was reached.
          return now == state || now == rt::WaitState::end_prompt || run.wait_for_exit(0ms);
        },
        20s);
    return now == state;
  };
  if (waits_for(rt::WaitState::line)) {
    ending.prompt = run.screen();
    // Text before the first carriage return is typed and echoed first so the screen can be
    // captured mid-entry. The rest, including the '\r', is typed afterwards.
    const std::size_t enter = answer.find('\r');
    run.type_text(answer.substr(0, enter));
    run.wait_for_echo();
    ending.typed = run.screen();
    if (enter != std::string::npos) run.type_text(answer.substr(enter));
  }
  if (waits_for(rt::WaitState::end_prompt)) {
    ending.table = run.screen();
    run.type('x');
  }
  ending.status = run.wait_for_exit(20s);
  ending.boxes = run.host().boxes();
  ending.lines = trace.lines();
  return ending;
}

std::string to_text(const Ending& ending) {
  std::ostringstream out;
  for (const RecordedBox& box : ending.boxes)
    out << "box\n" << box.title << "\n" << box.text << "\n.\n";
  for (const auto* rows : {&ending.prompt, &ending.typed, &ending.table}) {
    out << "screen " << rows->size() << "\n";
    for (const std::string& row : *rows) out << row << "\n";
  }
  out << "status " << ending.status.value_or(-1) << "\n";
  return out.str();
}

Ending from_text(const std::string& text) {
  Ending ending;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line == "box") {
    // The text form does not store the style, so every read-back box gets the Yes/No style.
    RecordedBox box{{}, {}, rt::BoxStyle::yes_no_system_modal};
    std::getline(in, box.title);
    for (std::string part; std::getline(in, part) && part != ".";) {
      // Text lines are joined with newlines up to the "." line that to_text writes after each box.
      box.text += (box.text.empty() ? "" : "\n") + part;
    }
    ending.boxes.push_back(box);
  }
  for (auto* rows : {&ending.prompt, &ending.typed, &ending.table}) {
    // After the box loop, `line` already holds the first "screen n" header. Skipping 7 characters
    // ("screen ") leaves the count, and the getline after the rows reads the next header.
    const std::size_t count = std::stoul(line.substr(7));
    for (std::size_t i = 0; i < count && std::getline(in, line); ++i) rows->push_back(line);
    std::getline(in, line);
  }
  // "status " is also 7 characters long. A stored -1 stands for an empty status and is read back
  // as nothing.
  const int status = std::stoi(line.substr(7));
  if (status >= 0) ending.status = status;
  return ending;
}

}  // namespace test
