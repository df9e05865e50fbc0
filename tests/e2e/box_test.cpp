// The boxes in trouble: a box open when the display is lost does not keep the program alive; a
// critical error that arises on the window thread itself shows its box there and ends the
// program with status 0. (How a box opens and takes the keys, under each window manager and
// none, is in desktop_test.cpp.)
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <thread>

#include "environment.h"
#include "game_screens.h"

namespace e2e {
namespace {

// The first box titled `title`, read as soon as it is on the screen: its window and the text
// lines of that first picture; None when none came.
std::pair<Window, std::vector<std::string>> first_look(XClient& x, const std::string& title,
                                                       int lines) {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < end) {
    for (Window box : x.windows_titled(title)) {
      if (const std::optional<Image> image = x.grab(box))
        return {box, read_box_text(*image, lines)};
    }
    std::this_thread::sleep_for(1ms);
  }
  return {None, {}};
}

TEST(Box, ALostDisplayAnswersTheOpenBoxAndEndsTheProgramWithStatusOne) {
  Session session;
  ASSERT_TRUE(play_to_a_refused_write(session)) << "a game without a won round writes nothing";
  ASSERT_NE(first_look(session.x(), kRefusedWriteTitle, 3).first, None);

  session.x().kill_client(session.window());  // the program's connection ends
  EXPECT_EQ(session.program().wait_exit(kHang), 1);
}

TEST(Box, OutOfMemoryOnTheWindowThreadShowsItsBoxThereAndEndsWithStatusZero) {
  Session session;
  {
    // The window thread's first key press asks for memory that cannot be had.
    const ScopedVariable preload("LD_PRELOAD", FAIL_ALLOCATION_ON_KEY);
    const ScopedVariable sanitized("ASAN_OPTIONS", "verify_asan_link_order=0");
    session.start();
  }
  session.wait_for([](const Screen& s) { return read_report(s).has_value(); });
  session.x().tap(XK_Shift_L);

  const auto [box, text] = first_look(session.x(), "Critical Error #1", 1);
  ASSERT_NE(box, None);
  EXPECT_EQ(text, std::vector<std::string>{"Out of memory"});
  session.x().tap(XK_Return);
  EXPECT_EQ(session.program().wait_exit(kHang), 0);
}

}  // namespace
}  // namespace e2e
