// A start where the window cannot be had. (The window itself, under each window manager and
// none, is in desktop_test.cpp.)
#include <gtest/gtest.h>

#include "session.h"

namespace e2e {
namespace {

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
