// What fails around the program: another program destroys an open error box, the display is lost
// after a close while a box is open, memory runs out where a thread once held a lock that the
// critical error's box needs, the display is lost while a slowed insertion block writes, the X
// server stops answering while a picture is drawn, the server refuses a request. No case hangs:
// each ends with its exit status and a high-score file that is complete or untouched.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "environment.h"
#include "game_screens.h"
#include "thread_states.h"

namespace e2e {
namespace {

using Table = std::vector<uint8_t>;

constexpr char kSanitizerOptions[] = "verify_asan_link_order=0";  // a library before the sanitizer
constexpr char kOutOfMemoryTitle[] = "Critical Error #1";
constexpr char kLostDisplay[] = "cardgame: the connection to the display is lost";
constexpr char kRefusedRequest[] = "cardgame: X Error of failed request: BadPixmap";

Window box_of_the_first_refused_write(Session& session, Window previous = None) {
  return wait_for_box(session.x(), kRefusedWriteTitle, refused_write_text(kFirstWrite), previous);
}

// Another program destroys the box of the first refused write; the same box opens again, with the
// keyboard focus. `then` asks for the end, which waits for the box: the program still runs with
// the box when it has nothing left to do. Yes (Return, to the box) then ends the program.
std::optional<int> destroy_the_box_then(Session& session, void (*then)(Session&)) {
  const Window box = box_of_the_first_refused_write(session);
  if (box == None) throw std::runtime_error("no box for the first refused write");
  session.x().destroy(box);
  const Window again = box_of_the_first_refused_write(session, box);
  if (again == None) throw std::runtime_error("the destroyed box did not open again");
  then(session);
  session.settle();
  EXPECT_FALSE(session.program().wait_exit(0ms)) << "the program ended with its box unanswered";
  EXPECT_TRUE(session.x().exists(again));
  EXPECT_TRUE(comes([&] { return session.x().has_focus(again); }))
      << "the box opened again without the keyboard focus; it is " << session.x().where_focus_is();
  session.x().tap(XK_Return);
  return session.program().wait_exit(kHang);
}

std::optional<int> destroy_the_box_then_sigterm(Session& session, const Table&) {
  return destroy_the_box_then(session, [](Session& s) { kill(s.program().pid(), SIGTERM); });
}

std::optional<int> destroy_the_box_then_close_the_main_window(Session& session, const Table&) {
  return destroy_the_box_then(session, [](Session& s) { s.x().send_close_request(s.window()); });
}

// The main window is closed while the box of the first refused write is open: the program waits
// for the box, its shutdown begun. Then the connection that made the box ends: the box fails, and
// the program ends with the lost display's status, whichever of the two ends it.
std::optional<int> close_then_lose_the_display_with_a_box_open(Session& session, const Table&) {
  const Window box = box_of_the_first_refused_write(session);
  if (box == None) throw std::runtime_error("no box for the first refused write");
  session.x().close(session.window());
  if (!comes([&] { return !session.x().exists(session.window()); })) {
    throw std::runtime_error("the close was not taken");
  }
  session.settle();
  session.x().kill_client(box);
  return session.program().wait_exit(kHang);
}

// Memory runs out (the preloaded library says where): the critical error's box, OK, status 0.
std::optional<int> answer_the_out_of_memory_box(Session& session, const Table&) {
  if (wait_for_box(session.x(), kOutOfMemoryTitle, {"Out of memory"}) == None) {
    throw std::runtime_error("no box for the memory that ran out");
  }
  session.x().tap(XK_Return);
  return session.program().wait_exit(kHang);
}

// No memory for the texts of the error box of a refused write: the program ends at once, without
// any box.
std::optional<int> end_without_a_box(Session& session, const Table&) {
  bool any_box = false;
  std::optional<int> status;
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (!status && std::chrono::steady_clock::now() < end) {
    any_box = any_box || !session.x().windows_titled(kRefusedWriteTitle).empty() ||
              !session.x().windows_titled(kOutOfMemoryTitle).empty();
    status = session.program().wait_exit(10ms);
  }
  EXPECT_FALSE(any_box);
  return status;
}

// Plays to the initials, enters "ABC" and waits for the insertion block's first write.
void play_into_the_writes(Session& session, const Table& table) {
  Screen after;
  play_rounds(session, after);
  if (!is_initials_prompt(after)) throw std::runtime_error("the player's total earned no place");
  session.x().type("ABC");
  session.wait_for([](const Screen& s) { return s.row(1).ends_with("ABC"); });
  session.x().tap(XK_Return);
  if (!writes_began(session.program().high_score_file(), table)) {
    throw std::runtime_error("the insertion block did not begin");
  }
}

std::optional<int> lose_the_display_among_the_writes(Session& session, const Table& table) {
  play_into_the_writes(session, table);
  session.x().kill_client(session.window());
  return session.program().wait_exit(kHang);
}

// The preloaded library makes the request with the first key after the first write.
std::optional<int> refuse_a_request_among_the_writes(Session& session, const Table& table) {
  play_into_the_writes(session, table);
  session.x().tap(XK_Shift_L);
  return session.program().wait_exit(kHang);
}

// Stops the X server for as long as it lives.
class StoppedServer {
 public:
  explicit StoppedServer(pid_t server) : server_(server) { kill(server_, SIGSTOP); }
  ~StoppedServer() { kill(server_, SIGCONT); }
  StoppedServer(const StoppedServer&) = delete;
  StoppedServer& operator=(const StoppedServer&) = delete;

 private:
  pid_t server_;
};

// A key brings the next round, the X server stops, and once every thread of the program has
// nothing left to do (the window thread waits for the server in the middle of its picture),
// SIGTERM: the program ends at once all the same.
std::optional<int> sigterm_with_the_server_stopped(Session& session, const Table&) {
  session.wait_for([](const Screen& s) { return read_report(s).has_value(); });
  session.x().tap(XK_Shift_L);
  const StoppedServer stopped(session.server_pid());
  const pid_t program = session.program().pid();
  comes([program] { return all_threads_asleep(program); });
  kill(program, SIGTERM);
  return session.program().wait_exit(kPromptly);
}

// The environment of a case's program; the preloaded libraries are separated by blanks.
struct Variable {
  const char* name;
  std::string value;
};
using Environment = std::vector<Variable>;

Environment preload(const std::string& libraries, Environment more = {}) {
  more.push_back({"LD_PRELOAD", libraries});
  more.push_back({"ASAN_OPTIONS", kSanitizerOptions});
  return more;
}

// The render loop's copy of a picture for the window thread; its first picture-sized allocation
// is the picture it draws in.
const Environment kNoMemoryForThePictureCopy =
    preload(FAIL_ALLOCATION, {{"FAIL_ALLOCATION_THREAD", "render"},
                              {"FAIL_ALLOCATION_BYTES", "1000000"},
                              {"FAIL_ALLOCATION_SKIP", "1"}});
// The game thread's request for the box of a refused write: its first allocation of that size on
// the way to the box.
const Environment kNoMemoryForTheBoxRequest =
    preload(FAIL_ALLOCATION, {{"FAIL_ALLOCATION_THREAD", "game"},
                              {"FAIL_ALLOCATION_BYTES", "90"},
                              {"FAIL_ALLOCATION_AFTER_REFUSED_WRITE", "1"}});
// The game thread's texts of the error box of a refused write: its first allocation after the
// write that is not a short text.
const Environment kNoMemoryForTheBoxTexts =
    preload(FAIL_ALLOCATION, {{"FAIL_ALLOCATION_THREAD", "game"},
                              {"FAIL_ALLOCATION_BYTES", "20"},
                              {"FAIL_ALLOCATION_AFTER_REFUSED_WRITE", "1"}});
// 32 writes of 250 ms: the block takes far longer than the bound of the other waits.
const Environment kSlowWrites = preload(SLOW_WRITES, {{"SLOW_WRITES_MS", "250"}});
const Environment kRequestRefusedAmongTheWrites =
    preload(std::string(BAD_REQUEST_ON_KEY) + " " + SLOW_WRITES, {{"SLOW_WRITES_MS", "40"}});

// How the program starts: its high-score file refuses every write (a link to /dev/full), or holds
// a known table.
enum class Start { refused_writes, known_table };
// What the known table holds at the end: the new place 1 written whole, or what it held.
enum class TableAfter { untouched, written };

struct FaultCase {
  const char* name;
  Manager manager;
  Start start;
  const Environment* environment;  // nothing: the test's own
  // Brings the program to the fault and through it; returns its exit status, or nothing when it
  // did not end.
  std::optional<int> (*fault)(Session& session, const Table& table);
  int status;
  TableAfter table;
  const char* error_output;  // what standard error holds
  // Names the case in the test list.
  friend void PrintTo(const FaultCase& value, std::ostream* out) { *out << value.name; }
};

// clang-format off
const FaultCase kCases[] = {
    // name                                  manager           start                  environment
    //   fault                                        status  table                  standard error
    {"DestroyedBoxThenSigterm",              Manager::none,    Start::refused_writes, nullptr,
       destroy_the_box_then_sigterm,                  0,      TableAfter::untouched, ""},
    {"DestroyedBoxThenSigtermUnderOpenbox",  Manager::openbox, Start::refused_writes, nullptr,
       destroy_the_box_then_sigterm,                  0,      TableAfter::untouched, ""},
    {"DestroyedBoxThenSigtermUnderIcewm",    Manager::icewm,   Start::refused_writes, nullptr,
       destroy_the_box_then_sigterm,                  0,      TableAfter::untouched, ""},
    {"DestroyedBoxThenSigtermUnderFluxbox",  Manager::fluxbox, Start::refused_writes, nullptr,
       destroy_the_box_then_sigterm,                  0,      TableAfter::untouched, ""},
    {"DestroyedBoxThenSigtermUnderI3",       Manager::i3,      Start::refused_writes, nullptr,
       destroy_the_box_then_sigterm,                  0,      TableAfter::untouched, ""},
    {"DestroyedBoxThenTheMainWindowClosed",  Manager::none,    Start::refused_writes, nullptr,
       destroy_the_box_then_close_the_main_window,    0,      TableAfter::untouched, ""},
    {"DisplayLostAfterTheCloseWithABoxOpen", Manager::none,    Start::refused_writes, nullptr,
       close_then_lose_the_display_with_a_box_open,   1,      TableAfter::untouched, kLostDisplay},
    {"DisplayLostAfterTheCloseUnderOpenbox", Manager::openbox, Start::refused_writes, nullptr,
       close_then_lose_the_display_with_a_box_open,   1,      TableAfter::untouched, kLostDisplay},
    {"DisplayLostAfterTheCloseUnderI3",      Manager::i3,      Start::refused_writes, nullptr,
       close_then_lose_the_display_with_a_box_open,   1,      TableAfter::untouched, kLostDisplay},
    {"OutOfMemoryInThePictureCopy",          Manager::none,    Start::known_table,
                                                                           &kNoMemoryForThePictureCopy,
       answer_the_out_of_memory_box,                  0,      TableAfter::untouched, ""},
    {"OutOfMemoryInTheBoxRequest",           Manager::none,    Start::refused_writes,
                                                                           &kNoMemoryForTheBoxRequest,
       answer_the_out_of_memory_box,                  0,      TableAfter::untouched, ""},
    {"OutOfMemoryForTheErrorBoxTexts",       Manager::none,    Start::refused_writes,
                                                                           &kNoMemoryForTheBoxTexts,
       end_without_a_box,                             0,      TableAfter::untouched, ""},
    {"DisplayLostAmongSlowWrites",           Manager::none,    Start::known_table,    &kSlowWrites,
       lose_the_display_among_the_writes,             1,      TableAfter::written,   kLostDisplay},
    {"SigtermWithTheServerStopped",          Manager::none,    Start::known_table,    nullptr,
       sigterm_with_the_server_stopped,               0,      TableAfter::untouched, ""},
    {"RefusedRequestAmongTheWrites",         Manager::none,    Start::known_table,
                                                                           &kRequestRefusedAmongTheWrites,
       refuse_a_request_among_the_writes,             1,      TableAfter::written,   kRefusedRequest},
};
// clang-format on

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsWithItsStatusAndTheTableCompleteOrUntouched) {
  const FaultCase& fault = GetParam();
  Session session(fault.manager);
  const std::filesystem::path file = session.program().high_score_file();
  const Table table = known_table();
  std::optional<int> status;
  {
    std::vector<std::unique_ptr<ScopedVariable>> environment;
    for (const Variable& variable : fault.environment ? *fault.environment : Environment{}) {
      environment.push_back(std::make_unique<ScopedVariable>(variable.name, variable.value));
    }
    if (fault.start == Start::refused_writes) {
      ASSERT_TRUE(play_to_a_refused_write(session)) << "a game without a won round writes nothing";
    } else {
      test::write_file(file, table);
      session.start();
    }
    status = fault.fault(session, table);
  }

  EXPECT_EQ(status, fault.status);
  EXPECT_NE(session.program().error_output().find(fault.error_output), std::string::npos)
      << session.program().error_output();
  if (fault.start == Start::refused_writes) {
    EXPECT_EQ(std::filesystem::read_symlink(file), "/dev/full");
  } else if (fault.table == TableAfter::written) {
    const Table now = test::read_file(file);
    const Place entry = read_places(now)[0];
    EXPECT_EQ(now, with_new_first_place(table, {{65, 66, 67}, entry.score})) << "a torn table";
  } else {
    EXPECT_EQ(test::read_file(file), table);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
