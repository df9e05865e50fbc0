// The window itself: title, size, full screen, and a start without a display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <thread>

#include "game_screens.h"

namespace e2e {
namespace {

constexpr Size kWindowSize{640, 400};
constexpr Size kScreenSize{1024, 768};  // the test's X server

bool shows_report(const Screen& screen) { return read_report(screen).has_value(); }

// Waits for `window` to take `size`; false when it does not (a hang).
bool takes_size(XClient& x, Window window, Size size) {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (x.size(window) != size) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(Window, IsTitledUntitledAndShowsTheTextScreenAtSixHundredFortyByFourHundred) {
  Session session;
  session.start();
  EXPECT_EQ(session.x().title(session.window()), "Untitled");
  EXPECT_EQ(session.x().size(session.window()), kWindowSize);
  EXPECT_TRUE(session.find(shows_report, kHang));
}

TEST(Window, TakesBackItsSizeWhenResized) {
  Session session;
  session.start();
  session.x().resize(session.window(), 800, 600);
  EXPECT_TRUE(takes_size(session.x(), session.window(), kWindowSize));
}

TEST(Window, AltEnterSwitchesToFullScreenAndBack) {
  Session session;
  session.start();
  session.wait_for(shows_report);

  session.x().tap(XK_Return, {XK_Alt_L});
  ASSERT_TRUE(takes_size(session.x(), session.window(), kScreenSize));
  EXPECT_TRUE(session.find(shows_report, kHang));

  session.x().tap(XK_Return, {XK_Alt_L});
  ASSERT_TRUE(takes_size(session.x(), session.window(), kWindowSize));
  session.x().move_to(session.window(), 0, 0);
  EXPECT_TRUE(session.find(shows_report, kHang));
}

// Where the window cannot be had: no display at all, or a display without any OpenGL mode.
struct NoWindowCase {
  const char* name;
  int bits;  // of the X server's screen; 0: no X server, DISPLAY unset
  friend void PrintTo(const NoWindowCase& value, std::ostream* out) { *out << value.name; }
};

class NoWindowTest : public testing::TestWithParam<NoWindowCase> {};

TEST_P(NoWindowTest, TheProgramEndsWithStatusOneAndSaysWhy) {
  std::optional<XServer> server;
  if (GetParam().bits != 0) server.emplace(GetParam().bits);
  Program program;
  program.start(server ? server->display_name() : "");
  EXPECT_EQ(program.wait_exit(kHang), 1);
  EXPECT_EQ(program.error_output().rfind("cardgame: cannot open the window: ", 0), 0u)
      << program.error_output();
}

INSTANTIATE_TEST_SUITE_P(Displays, NoWindowTest,
                         testing::Values(NoWindowCase{"NoDisplay", 0},
                                         NoWindowCase{"EightBitDisplayWithoutOpenGl", 8}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
