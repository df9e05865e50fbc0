// The error box from real file faults. Mostly the high-score file is a link to /dev/full, which
// reads zeros and refuses every write (error 75): each failing write shows its own box, a real
// top-level window; Yes goes on, No ends the program. A folder with the file's name refuses the
// opening itself.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "box_layout.h"
#include "game_screens.h"

namespace e2e {
namespace {

constexpr int kLastWrite = 999;

// The newest box titled `title` (another window than `previous`), once it shows `text`, with the
// keyboard focus; None when none comes before the hang guard.
Window find_box(XClient& x, const std::string& title, const std::vector<std::string>& text,
                Window previous = None) {
  const Window box = wait_for_box(x, title, text, previous);
  if (box != None) x.focus(box);
  return box;
}

// Plays a game whose high-score file cannot be written, up to the first error box.
class ErrorBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(play_to_a_refused_write(session_)) << "a game without a won round writes nothing";
  }

  // The next error box (another window than `previous`), once it shows the text of `line`, with
  // the keyboard focus.
  Window box_for(int line, Window previous = None) {
    const Window box =
        find_box(session_.x(), kRefusedWriteTitle, refused_write_text(line), previous);
    if (box == None) ADD_FAILURE() << "no error box for line " << line;
    return box;
  }

  // Waits for the end of the program; the time it took from now.
  std::chrono::milliseconds wait_for_exit(std::optional<int>& status) {
    const auto from = std::chrono::steady_clock::now();
    status = session_.program().wait_exit(kHang);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 from);
  }

  Session session_;
};

TEST_F(ErrorBoxTest, YesGoesOnWithTheNextStatementUpToTheTable) {
  Window box = None;
  for (int line = kFirstWrite; line <= kLastWrite; ++line) {
    box = box_for(line, box);
    ASSERT_NE(box, None);
    session_.x().tap(XK_Return);
  }
  session_.x().focus(session_.window());
  const Screen table = session_.wait_for(is_table);
  EXPECT_EQ(table.row(3).substr(0, 15), "#1 ABC score : ");  // the entry is in memory only
  session_.x().tap(XK_space);
  EXPECT_EQ(session_.program().wait_exit(kHang), 0);
}

enum class NoBy { tab, arrow, mouse };
struct NoCase {
  const char* name;
  NoBy by;
  // Names the case in the test list.
  friend void PrintTo(const NoCase& value, std::ostream* out) { *out << value.name; }
};

class NoTest : public ErrorBoxTest, public testing::WithParamInterface<NoCase> {};

TEST_P(NoTest, NoEndsTheProgramWithStatusZero) {
  const Window box = box_for(kFirstWrite);
  ASSERT_NE(box, None);
  switch (GetParam().by) {
    case NoBy::tab:
      session_.x().tap(XK_Tab);
      session_.x().tap(XK_Return);
      break;
    case NoBy::arrow:
      session_.x().tap(XK_Right);
      session_.x().tap(XK_Return);
      break;
    case NoBy::mouse: {
      const window::BoxLayout layout =
          window::box_layout(refused_write_text(kFirstWrite)[0].size(), 3, 2);
      session_.x().click(box, layout.button_left[1] + window::BoxLayout::kButtonWidth / 2,
                         layout.buttons_top + window::BoxLayout::kButtonHeight / 2);
      break;
    }
  }
  std::optional<int> status;
  EXPECT_LT(wait_for_exit(status), kPromptly);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, NoTest,
                         testing::Values(NoCase{"Tab", NoBy::tab}, NoCase{"Arrow", NoBy::arrow},
                                         NoCase{"Mouse", NoBy::mouse}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ErrorBoxTest, MainWindowTakesNoKeysWhileTheBoxIsOpen) {
  const Window box = box_for(kFirstWrite);
  ASSERT_NE(box, None);
  session_.x().focus(session_.window());
  session_.x().tap(XK_Pause, {XK_Control_L});
  session_.x().tap(XK_F4, {XK_Alt_L});
  session_.settle();
  EXPECT_FALSE(session_.program().wait_exit(0ms));

  session_.x().focus(box);
  session_.x().tap(XK_Return);
  EXPECT_NE(box_for(kFirstWrite + 1, box), None) << "the game did not go on";
}

TEST(OpeningTest, AFolderWithTheFilesNameIsPermissionDenied) {
  Session session;
  std::filesystem::create_directory(session.program().high_score_file());
  session.start();
  Screen after;  // the screen cleared after the last round, under the box
  play_rounds(session, after, kRounds, [](const Screen& s) { return s.blank_from(1); });
  const Window box = find_box(session.x(), "Unhandled Error #70",
                              {"Line: 891 (in main module)", "Permission denied", "Continue?"});
  ASSERT_NE(box, None) << "no box for error 70 at the opening";
  session.x().tap(XK_Tab);  // No
  session.x().tap(XK_Return);
  EXPECT_EQ(session.program().wait_exit(kHang), 0);
}

}  // namespace
}  // namespace e2e
