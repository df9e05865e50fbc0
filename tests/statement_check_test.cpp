// The statement check: error boxes after the whole statement, Yes and No, pause, stop, and the
// critical error box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <new>

#include "errors.h"
#include "float_env.h"
#include "headless.h"
#include "temp_folder.h"
#include "threads.h"

namespace {

using namespace std::chrono_literals;
using rt::BoxAnswer;

// Answers the boxes of a run with `answers`, set before its threads start.
std::function<void(test::Headless&)> answering(std::vector<BoxAnswer> answers) {
  return [answers](test::Headless& run) { run.host().script(answers); };
}

[[noreturn]] void end_run(rt::Runtime& r) {
  r.request_end();
  r.stop_game_thread();
}

// Small game routines, and what they did.
struct StatementCheck : ::testing::Test {
  // Records in held_at the statement line number of the first statement check that holds for a
  // pause. The check holds once it sees the pause flag, so the trace that sees it knows the check
  // holds. Before the threads start.
  std::function<void(test::Headless&)> traces_holds() {
    return [this](test::Headless& run) {
      const rt::Probe probe = run.probe();
      probe.set_trace([this, probe](uint32_t line) {
        if (held_at.load() < 0 && probe.words().pause_flag.load() != 0) held_at.store(line);
      });
    };
  }

  rt::GameRoutine raises_inside_a_statement() {
    return [this](rt::Runtime& r) {
      r.raise_error(75);
      r.raise_error(52);  // the first error stays
      trail.push_back("rest of statement 1000");
      r.done(1000);
      trail.push_back("statement 1001");
      r.done(1001);
      trail.push_back("statement 1002");
      end_run(r);
    };
  }

  rt::GameRoutine counts_statements() {
    return [this](rt::Runtime& r) {
      for (uint32_t line = 1;; ++line) {
        const int64_t held = held_at.load();
        if (held >= 0 && line > held && !key_typed.load()) began_during_pause = true;
        statements_run.fetch_add(1);
        r.done(line);
        rt::sleep_ms(1);
      }
    };
  }

  rt::GameRoutine waits_for_keys() {
    return [this](rt::Runtime& r) {
      for (;;) {
        r.wait_for_key();
        if (rt::Probe(r).words().key_press_signal.load() != 0) waits_ended.fetch_add(1);
      }
    };
  }

  void reset() {
    trail.clear();
    statements_run = 0;
    waits_ended = 0;
    held_at = -1;
    key_typed = false;
    began_during_pause = false;
  }

  // Types the key that ends the pause.
  void end_pause(test::Headless& run, int key) {
    key_typed = true;
    run.type(key);
  }

  test::TempFolder folder;
  // What the routines did, in order; read after the game thread has finished.
  std::vector<std::string> trail;
  std::atomic<int> statements_run{0};
  std::atomic<int> waits_ended{0};  // by a key press; a wait also ends when the program stops
  std::atomic<int64_t> held_at{-1};
  std::atomic<bool> key_typed{false};           // set just before the key that ends the pause
  std::atomic<bool> began_during_pause{false};  // a statement after the held one began before it
};

TEST(ErrorBoxTexts, TitleAndThreeLinesForEveryMessage) {
  struct Case {
    uint32_t number;
    const char* message;
  };
  const Case cases[] = {
      {5, "Illegal function call"},   {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},          {68, "Device unavailable"},      {70, "Permission denied"},
      {75, "Path/File access error"}, {76, "Path not found"},          {99, "Unprintable error"},
  };
  for (const Case& c : cases) {
    const rt::BoxTexts box = rt::error_box_texts(c.number, 891);
    EXPECT_EQ(box.title, "Unhandled Error #" + std::to_string(c.number));
    EXPECT_EQ(box.text, std::string("Line: 891 (in main module)\n") + c.message + "\nContinue?");
  }
}

TEST(ErrorBoxTexts, CriticalErrors) {
  struct Case {
    int32_t number;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {11, "Critical Error", "Division by zero"},
      {257, "Critical Error #1", "Out of memory"},
      {502, "Critical Error #2", "Out of memory"},
      {518, "Critical Error #18", "Out of memory"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(rt::is_critical(c.number));
    const rt::BoxTexts box = rt::critical_box_texts(c.number);
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.text);
  }
  EXPECT_FALSE(rt::is_critical(5));
  EXPECT_FALSE(rt::is_critical(519));
}

TEST_F(StatementCheck, ErrorShowsOneBoxAfterTheWholeStatementAndYesGoesOn) {
  test::Headless run(folder.path(), raises_inside_a_statement());
  ASSERT_EQ(run.wait_for_exit(), 0);
  const auto boxes = run.host().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Unhandled Error #75");
  EXPECT_EQ(boxes[0].text, "Line: 1000 (in main module)\nPath/File access error\nContinue?");
  EXPECT_EQ(boxes[0].style, rt::BoxStyle::yes_no_system_modal);
  EXPECT_EQ(trail, (std::vector<std::string>{"rest of statement 1000", "statement 1001",
                                             "statement 1002"}));
}

TEST_F(StatementCheck, NoEndsTheProgramAtOnceWithStatusZero) {
  test::Headless run(folder.path(), raises_inside_a_statement(), answering({BoxAnswer::no}));
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"rest of statement 1000"}));
  EXPECT_EQ(run.probe().words().pending_error.load(), 75u);  // stays until the process ends
}

TEST_F(StatementCheck, FailedBoxActsAsYes) {
  test::Headless run(folder.path(), raises_inside_a_statement(), answering({BoxAnswer::failed}));
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(trail.size(), 3u);
}

TEST(RaiseError, NonPositiveNumbersBecomeFive) {
  for (const int32_t number : {0, -3}) {
    test::ScriptedHost host;
    test::FixedClock clock;
    rt::Runtime runtime(host, clock);
    runtime.raise_error(number);
    EXPECT_EQ(rt::Probe(runtime).words().pending_error.load(), 5u);
    EXPECT_EQ(rt::Probe(runtime).words().event_flag.load(), 1);
  }
}

TEST_F(StatementCheck, PauseHoldsAtTheNextCheckAndTheKeyThatEndsItIsNotStored) {
  test::Headless run(folder.path(), counts_statements(), traces_holds());
  ASSERT_TRUE(run.wait_until([this] { return statements_run.load() >= 5; }));
  run.runtime().pause_key();
  ASSERT_TRUE(run.wait_until([this] { return held_at.load() >= 0; }));
  EXPECT_EQ(statements_run.load(), held_at.load());  // the next statement has not begun
  end_pause(run, 'x');
  ASSERT_TRUE(run.wait_until([this] { return statements_run.load() > held_at.load(); }));
  EXPECT_FALSE(began_during_pause.load());
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_FALSE(run.probe().keys().pop().has_value());
}

TEST_F(StatementCheck, StopEndsTheGameThreadPromptlyAlsoDuringAPause) {
  for (const bool paused : {false, true}) {
    reset();
    test::Headless run(folder.path(), counts_statements(), traces_holds());
    ASSERT_TRUE(run.wait_until([this] { return statements_run.load() >= 5; }));
    if (paused) {
      run.runtime().pause_key();
      ASSERT_TRUE(run.wait_until([this] { return held_at.load() >= 0; }));
    }
    const auto asked = std::chrono::steady_clock::now();
    run.close();
    ASSERT_EQ(run.wait_for_exit(), 0);
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, test::kPromptly) << "paused " << paused;
  }
}

TEST_F(StatementCheck, StopRequestedWhileABoxIsOpenTakesEffectWhenItIsAnswered) {
  test::Headless run(folder.path(), raises_inside_a_statement(),
                     [](test::Headless& r) { r.host().hold_boxes(); });
  ASSERT_TRUE(run.wait_until([&run] { return !run.host().boxes().empty(); }));
  run.close();
  // The shutdown has raised the stop flag and then the event flag, and waits for the game thread.
  ASSERT_TRUE(run.wait_until(
      [&run] { return run.runtime().stopping() && run.probe().words().event_flag.load() != 0; }));
  EXPECT_EQ(run.probe().words().finished.load() & rt::kGameThreadFinished, 0u);
  EXPECT_FALSE(run.wait_for_exit(0ms).has_value());
  run.host().release();  // Yes: the next statement runs, and its check stops the thread
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"rest of statement 1000", "statement 1001"}));
}

// The display is lost while a box is open, after a close: the failing box lets the game thread
// finish, and the shutdown that the close began may end the process before the lost front ends
// it. Either way the process ends with the lost front's status.
TEST_F(StatementCheck, ALostFrontsStatusHoldsAlsoWhenTheShutdownOfAnEarlierCloseEndsTheProcess) {
  test::Headless run(folder.path(), raises_inside_a_statement(),
                     [](test::Headless& r) { r.host().hold_boxes(); });
  ASSERT_TRUE(run.wait_until([&run] { return !run.host().boxes().empty(); }));
  run.close();
  ASSERT_TRUE(run.wait_until([&run] { return run.runtime().stopping(); }));
  run.runtime().lose_front(1);
  run.host().release();  // the box fails, which goes on as Yes
  ASSERT_EQ(run.wait_for_exit(), 1) << "the shutdown's end";
  run.runtime().stop_and_end(test::kPromptly);
  EXPECT_EQ(run.host().exit_status(), 1) << "the lost front's end";
}

TEST_F(StatementCheck, WaitForKeyEndsOnlyOnAKeyPressedAfterItBegan) {
  // A key pressed before the wait began does not end it; it stays in the buffer.
  test::Headless run(folder.path(), waits_for_keys(), [](test::Headless& r) { r.type('a'); });
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  // The wait cleared the key-press signal as it began, and only the signal ends it.
  EXPECT_EQ(run.probe().words().key_press_signal.load(), 0);
  EXPECT_EQ(waits_ended.load(), 0);
  run.type(rt::Runtime::kNoKey);  // Shift alone ends it and stores nothing
  ASSERT_TRUE(run.wait_until([this] { return waits_ended.load() == 1; }));
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  run.type('b');
  ASSERT_TRUE(run.wait_until([this] { return waits_ended.load() == 2; }));
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  const auto asked = std::chrono::steady_clock::now();
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, test::kPromptly);
  EXPECT_EQ(waits_ended.load(), 2);
  EXPECT_EQ(run.probe().keys().pop(), rt::KeyCode{'a'});
  EXPECT_EQ(run.probe().keys().pop(), rt::KeyCode{'b'});
  EXPECT_FALSE(run.probe().keys().pop().has_value());
}

TEST_F(StatementCheck, PauseDuringWaitForKeyHoldsAndTheEndingKeyGoesOn) {
  test::Headless run(folder.path(), waits_for_keys(), traces_holds());
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  run.runtime().pause_key();
  ASSERT_TRUE(run.wait_until([this] { return held_at.load() >= 0; }));  // the wait's check holds
  EXPECT_EQ(held_at.load(), 0);
  // The Pause key sets the key-press signal too: when it comes between the wait's check and its
  // look at the signal, that wait ends and the next one holds. Counted from the hold on, the key
  // that ends the pause ends exactly one wait.
  const int before_key = waits_ended.load();
  EXPECT_LE(before_key, 1);
  end_pause(run, 'z');  // ends the pause, used up; the wait then ends
  ASSERT_TRUE(run.wait_until([&] { return waits_ended.load() == before_key + 1; }));
  ASSERT_TRUE(run.wait_for(rt::WaitState::key));
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(waits_ended.load(), before_key + 1);
  EXPECT_FALSE(run.probe().keys().pop().has_value());
}

TEST(TypeAheadBuffer, HoldsFifteenKeysAndDropsLaterOnes) {
  rt::KeyBuffer buffer;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer.push(static_cast<rt::KeyCode>('a' + i)), i < 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.pop(), static_cast<rt::KeyCode>('a' + i));
  EXPECT_FALSE(buffer.pop().has_value());
  for (int round = 0; round < 40; ++round) {  // the ring's counters wrap cleanly
    EXPECT_TRUE(buffer.push(rt::kExtendedKey + 72));
    EXPECT_EQ(buffer.pop(), rt::kExtendedKey + 72);
  }
}

// A host that shows the critical box on standard error and ends the process for real.
class ExitingHost final : public rt::Host {
 public:
  BoxAnswer message_box(const std::string& title, const std::string& text, rt::BoxStyle) override {
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    return BoxAnswer::ok;
  }
  void end_process(int status) override { _exit(status); }
};

// An allocation that cannot be had. The sanitizers' operator new reports it and ends the process
// instead of calling the new handler; there the handler is called as the plain one calls it.
void ask_for_memory_that_cannot_be_had() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  std::get_new_handler()();
#else
  const std::string text(std::size_t{1} << 60, 'x');
  std::fputc(text.back(), stderr);  // keeps the allocation
#endif
}

// Runs `routine` as the game thread would run the game, on this thread, with an exiting host.
void run_critical(rt::GameRoutine routine) {
  ExitingHost host;
  test::FixedClock clock;
  rt::Runtime runtime(host, clock);
  rt::game_thread_entry(runtime, routine);
}

TEST(CriticalError, FloatingPointExceptionShowsDivisionByZeroAndExitsWithZero) {
  EXPECT_EXIT(run_critical([](rt::Runtime& r) {
                rt::install_float_exception_handler(r);
                std::raise(SIGFPE);
              }),
              ::testing::ExitedWithCode(0), "\\[Critical Error\\] Division by zero");
}

TEST(CriticalError, FloatingPointExceptionOnAnotherThreadReachesTheGameThread) {
  EXPECT_EXIT(run_critical([](rt::Runtime& r) {
                rt::install_float_exception_handler(r);
                std::thread([] {
                  std::raise(SIGFPE);
                  for (;;) rt::sleep_ms(10);
                }).detach();
                for (;;) rt::sleep_ms(10);
              }),
              ::testing::ExitedWithCode(0), "\\[Critical Error\\] Division by zero");
}

TEST(CriticalError, MemoryThatCannotBeHadShowsOutOfMemoryAndExitsWithZero) {
  EXPECT_EXIT(run_critical([](rt::Runtime& r) {
                rt::install_out_of_memory_handler(r);
                ask_for_memory_that_cannot_be_had();
              }),
              ::testing::ExitedWithCode(0), "\\[Critical Error #1\\] Out of memory");
}

TEST(CriticalError, OutOfMemoryIsNeverPendingAndEndsTheProcess) {
  EXPECT_EXIT(run_critical([](rt::Runtime& r) { r.raise_error(rt::kOutOfMemory); }),
              ::testing::ExitedWithCode(0), "\\[Critical Error #1\\] Out of memory");
}

// A host whose box cannot get memory either.
class BoxWithoutMemoryHost final : public rt::Host {
 public:
  explicit BoxWithoutMemoryHost(rt::Runtime*& runtime) : runtime_(runtime) {}
  BoxAnswer message_box(const std::string& title, const std::string&, rt::BoxStyle) override {
    std::fprintf(stderr, "[%s]\n", title.c_str());
    runtime_->raise_error(rt::kOutOfMemory);
    return BoxAnswer::ok;
  }
  void end_process(int status) override { _exit(status); }

 private:
  rt::Runtime*& runtime_;
};

TEST(CriticalError, ACriticalErrorWhileItsBoxIsShownEndsAtOnceWithoutASecondBox) {
  EXPECT_EXIT(
      {
        rt::Runtime* runtime = nullptr;
        BoxWithoutMemoryHost host(runtime);
        test::FixedClock clock;
        rt::Runtime r(host, clock);
        runtime = &r;
        r.raise_error(rt::kDivisionByZero);
      },
      ::testing::ExitedWithCode(0), "^\\[Critical Error\\]\n$");
}

}  // namespace
