// Line input: keys already waiting first, the 255-character cap, Backspace, the echo that wraps,
// and the return at once when the program stops.
#include <gtest/gtest.h>

#include "headless.h"
#include "temp_folder.h"

namespace {

struct LineInput : ::testing::Test {
  // Prints the initials prompt, reads a line into answer_read and ends the program.
  rt::GameRoutine reads_a_line() {
    return [this](rt::Runtime& r) {
      r.print_item("New high plscor! Enter intials (3 letters):", false);
      r.print_item("? ", false);
      r.read_keyboard_line(answer_read);
      r.print_item("done", false);
      r.request_end();
      r.stop_game_thread();
    };
  }

  test::TempFolder folder;
  std::string answer_read = "stale";  // written by the game thread, read after it has finished
};

TEST_F(LineInput, TwoHundredFiftySixthCharacterIsIgnoredAndBackspaceStillRemovesThe255th) {
  test::Headless run(folder.path(), reads_a_line());
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  std::string typed;
  for (int i = 0; i < 256; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  run.type_text(typed);
  ASSERT_TRUE(run.wait_for_echo());
  // The echo starts in column 46 of row 1 and wraps: 35 + 80 + 80 + 60 characters.
  EXPECT_EQ(run.row(1).substr(45), typed.substr(0, 35));
  EXPECT_EQ(run.row(2), typed.substr(35, 80));
  EXPECT_EQ(run.row(3), typed.substr(115, 80));
  EXPECT_EQ(run.screen()[3], typed.substr(195, 60));
  run.type(8);  // Backspace: the 255th goes from the line and from the screen
  run.type(8);
  run.type_text("!\r");
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(answer_read, typed.substr(0, 253) + "!");
  EXPECT_EQ(run.screen()[3], typed.substr(195, 58) + "!");
  EXPECT_EQ(run.screen()[4], "done");  // Enter moved to the start of the next row
}

TEST_F(LineInput, BackspaceAcrossTheWrapAndOnAnEmptyLine) {
  test::Headless run(folder.path(), reads_a_line());
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.type_text("\b\b");                // nothing to remove
  run.type_text(std::string(35, 'x'));  // fills row 1 to column 80: the cursor is held there
  ASSERT_TRUE(run.wait_for_echo());
  EXPECT_EQ(run.row(2).find_first_not_of(' '), std::string::npos);
  run.type_text("y\b\bz\r");  // y wraps to row 2; both go, z takes column 80
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(answer_read, std::string(34, 'x') + "z");
  EXPECT_EQ(run.row(1).substr(45), std::string(34, 'x') + "z");
  EXPECT_EQ(run.screen()[1], "done");
}

TEST_F(LineInput, KeysAlreadyWaitingComeFirstAndAWaitingEnterEndsTheLine) {
  test::Headless run(folder.path(), reads_a_line(), [](test::Headless& r) {
    for (const char c : std::string("AB\rCD")) r.type(static_cast<uint8_t>(c));
  });
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(answer_read, "AB");
  EXPECT_EQ(run.probe().keys().pop(), rt::KeyCode{'C'});  // left for the end prompt to discard
}

TEST_F(LineInput, ExtendedKeysAreIgnored) {
  test::Headless run(folder.path(), reads_a_line());
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.type('A');
  run.type(rt::kExtendedKey + 75);  // left arrow
  run.type(rt::kExtendedKey + 59);  // F1
  run.type_text("B\r");
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_EQ(answer_read, "AB");
}

TEST_F(LineInput, ReturnsAtOnceWithWhatWasTypedWhenTheProgramStops) {
  test::Headless run(folder.path(), reads_a_line());
  ASSERT_TRUE(run.wait_for(rt::WaitState::line));
  run.type_text("QR");
  ASSERT_TRUE(run.wait_for_echo());
  const auto asked = std::chrono::steady_clock::now();
  run.close();
  ASSERT_EQ(run.wait_for_exit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, test::kPromptly);
  EXPECT_EQ(answer_read, "QR");
}

}  // namespace
