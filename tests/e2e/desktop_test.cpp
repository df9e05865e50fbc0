// The program on the players' desktops: the main window and the error boxes under each window
// manager the tests know, stacking and tiling, and under none. Each case starts its manager on an
// X server of its own and checks that the manager really runs before the program starts.
//
// While a box opens, the test looks at the display over connections of child processes: a
// program that holds the X server (XGrabServer) while it waits for the manager would freeze
// every X call of the test, and fails the test this way instead of hanging it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "game_screens.h"
#include "picture_place.h"

namespace e2e {
namespace {

constexpr Size kWindowSize{640, 400};
constexpr Size kScreenSize{1024, 768};  // the test's X server
const SizeLimits kFixedSize{kWindowSize, kWindowSize};
const WindowClass kProgramClass{"cardgame", "Cardgame"};
constexpr int kLastWrite = 999;  // the last refused write of a new place 1
constexpr auto kLookStep = 10ms;
// How long one child looks for a box before the next takes over; a child that does not answer
// within kPromptly after that found the display frozen.
constexpr auto kLookSpell = 1s;

std::string manager_case_name(const testing::TestParamInfo<Manager>& info) {
  return name_of(info.param);
}

bool shows_report(const Screen& screen) { return read_report(screen).has_value(); }

// A failure says the size the window has, and where the keys went.
testing::AssertionResult takes_size(XClient& x, Window window, Size size) {
  if (comes([&] { return x.size(window) == size; }, kHang)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the window is " << x.size(window) << "; the keyboard focus is " << x.where_focus_is();
}

// The program's own windows and the focus on them answer at once. A failure says where the focus
// is instead.
testing::AssertionResult gets_focus(XClient& x, Window window) {
  if (comes([&] { return x.has_focus(window); }, kPromptly)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the keyboard focus is " << x.where_focus_is();
}

// Where the manager puts a new window: notion puts it in the frame that has the focus, so the
// focus first goes to the frame beside the program's, as a user of notion's shipped keys moves it
// (Windows key + Shift + Tab; the keys reach the program on their way, as any key does).
void focus_the_place_beside(Session& session) {
  if (session.manager() != Manager::notion) return;
  XClient& x = session.x();
  x.tap(XK_Tab, {XK_Super_L, XK_Shift_L});
  if (!comes([&] { return !x.has_focus(session.window()); })) {
    throw std::runtime_error("no frame beside took the focus; it is " + x.where_focus_is());
  }
}

// Opens a window of another program's where the screen has the most room beside the program's
// window, and waits until it is on the screen. A tiling manager gives it a tile of its own (where
// the program's window takes the whole screen, it makes room).
Window open_beside(XClient& x, Window window) {
  constexpr int kGap = 16;  // room for the frames of both windows
  const Point at = x.position(window);
  const Size size = x.size(window);
  const int room_left = at.x;
  const int room_right = kScreenSize.width - (at.x + size.width);
  const int width = std::max(room_left, room_right) - 2 * kGap;
  const Window other =
      width < kGap ? x.open_window("another program", {0, 0}, {300, 300})
                   : x.open_window("another program",
                                   {room_left > room_right ? kGap : at.x + size.width + kGap, at.y},
                                   {width, 300});
  if (!comes([&] { return x.exists(other); })) throw std::runtime_error("no window came beside");
  return other;
}

// The size the window has in its place on the desktop: the picture's, unless the manager gives
// it another whatever size it asks for.
Size size_in_place(Session& session) {
  return keeps_fixed_size(session.manager()) ? kWindowSize : session.x().size(session.window());
}

class WindowOnTheDesktop : public testing::TestWithParam<Manager> {
 protected:
  WindowOnTheDesktop() : session_(GetParam()) {}
  Session session_;
};

// A player's whole visit: the window comes with the focus (the session waits for it), shows the
// game, takes keys, and the manager's close ends the program.
TEST_P(WindowOnTheDesktop, IsUntitledTakesKeysAndTheManagersCloseEndsTheProgramWithStatusZero) {
  session_.start();
  EXPECT_EQ(session_.x().title(session_.window()), "Untitled");
  EXPECT_EQ(session_.x().window_class(session_.window()), kProgramClass);
  if (keeps_fixed_size(GetParam())) {
    EXPECT_EQ(session_.x().size(session_.window()), kWindowSize);
  }
  EXPECT_EQ(session_.x().size_limits(session_.window()), kFixedSize);
  const RoundReport first = *read_report(session_.wait_for(shows_report));
  session_.press_until(XK_Shift_L, [&](const Screen& s) {
    const std::optional<RoundReport> next = read_report(s);
    return next && !(*next == first);
  });

  session_.x().close(session_.window());
  EXPECT_EQ(session_.program().wait_exit(kPromptly), 0);
}

// The first grab once the window is mapped and everything is at rest shows the first round where
// the window's real size puts it: no picture is lost to whatever the manager did to the window as
// it took it. A manager that refuses the window's size (spectrwm) is not asked for it over and
// over: the program comes to rest.
TEST_P(WindowOnTheDesktop, ShowsTheFirstRoundAtFirstLook) {
  session_.start();
  session_.settle();
  const std::optional<Screen> first = session_.screen();
  ASSERT_TRUE(first) << "the picture is not whole";
  EXPECT_TRUE(read_report(*first)) << "row 1 shows \"" << first->row(1) << "\"";
}

// Another program's window beside the game leaves the game's picture whole and readable: a
// tiling manager floats the window of a fixed size, or the picture is scaled down to the tile it
// gives, and the program comes to rest in it.
TEST_P(WindowOnTheDesktop, StaysWholeBesideAnotherWindow) {
  session_.start();
  session_.wait_for(shows_report);
  focus_the_place_beside(session_);
  session_.settle();
  const RoundReport shown = *read_report(session_.wait_for(shows_report));
  open_beside(session_.x(), session_.window());
  session_.settle();
  if (keeps_fixed_size(GetParam())) {
    EXPECT_EQ(session_.x().size(session_.window()), kWindowSize);
  }
  const std::optional<Screen> now = session_.screen();
  ASSERT_TRUE(now) << "the picture is not whole";
  EXPECT_EQ(read_report(*now), shown);
}

TEST_P(WindowOnTheDesktop, TakesBackItsSizeWhenResized) {
  session_.start();
  const Size in_place = size_in_place(session_);
  session_.x().resize(session_.window(), 800, 600);
  EXPECT_TRUE(takes_size(session_.x(), session_.window(), in_place));
  EXPECT_TRUE(session_.find(shows_report, kHang));
}

// A size that is only claimed (a synthetic ConfigureNotify, as spectrwm sends one with the size it
// refused) changes nothing: the picture stays where the window's real size puts it, and the
// program rests.
TEST_P(WindowOnTheDesktop, KeepsThePictureInPlaceWhenASizeIsOnlyClaimed) {
  session_.start();
  const RoundReport shown = *read_report(session_.wait_for(shows_report));
  session_.x().claim_size(session_.window(), {800, 600});
  session_.settle();
  const std::optional<Screen> now = session_.screen();
  ASSERT_TRUE(now) << "the picture is not whole";
  EXPECT_EQ(read_report(*now), shown);
}

TEST_P(WindowOnTheDesktop, AltEnterSwitchesToFullScreenAndBack) {
  if (GetParam() == Manager::spectrwm) {
    GTEST_SKIP() << "spectrwm keeps Alt+Enter for itself (its shipped MOD+Return, swap_main)";
  }
  session_.start();
  session_.wait_for(shows_report);
  const Size in_place = size_in_place(session_);

  session_.x().tap(XK_Return, {XK_Alt_L});
  ASSERT_TRUE(takes_size(session_.x(), session_.window(), kScreenSize));
  EXPECT_TRUE(session_.find(shows_report, kHang));
  // Some managers refuse full screen to a window whose minimum and maximum sizes are equal.
  EXPECT_EQ(session_.x().size_limits(session_.window()), (SizeLimits{kWindowSize, std::nullopt}));

  session_.x().tap(XK_Return, {XK_Alt_L});
  ASSERT_TRUE(takes_size(session_.x(), session_.window(), in_place));
  // The program fixes its size again once it is back in its window.
  EXPECT_TRUE(
      comes([&] { return session_.x().size_limits(session_.window()) == kFixedSize; }, kPromptly));
  // Without a manager, nobody puts the window back where it was.
  if (GetParam() == Manager::none) session_.x().move_to(session_.window(), 0, 0);
  EXPECT_TRUE(session_.find(shows_report, kHang));
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowOnTheDesktop, testing::ValuesIn(kManagers),
                         manager_case_name);

// The bounds of what is not black in an image, right and bottom excluded.
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

Ink ink_of(const Image& image) {
  Ink ink{image.width, image.height, 0, 0};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == 0) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

// A user's rule that tiles the game anyway (an i3 rule that names the window's class): in a tile
// narrower than the picture the whole picture is drawn, scaled down to the tile and centred on
// black, rather than cut at the tile's edges.
TEST(WindowTiledByAUsersRule, ShowsTheWholePictureScaledDownToItsTile) {
  Session session(Manager::i3, R"(for_window [class="^Cardgame$"] floating disable)");
  session.start();
  session.wait_for(shows_report);
  XClient& x = session.x();
  Image image = *x.grab(session.window());
  window::PicturePlace place = window::place_picture(image.width, image.height);
  ASSERT_EQ(place.width, window::kPictureWidth) << "the whole screen's tile shows it 1:1";
  Ink ink = ink_of(image);
  const Ink in_picture{ink.left - place.left, ink.top - place.top, ink.right - place.left,
                       ink.bottom - place.top};

  for (int others = 1; others <= 2; ++others) {
    const int width = image.width;
    x.open_window("another program", {0, 0}, {300, 300});
    ASSERT_TRUE(comes([&] { return x.size(session.window()).width < width; }))
        << "no tile beside the game";
    session.settle();
    image = *x.grab(session.window());
    place = window::place_picture(image.width, image.height);
    ASSERT_LT(place.width, window::kPictureWidth);
    const double scale = static_cast<double>(place.width) / window::kPictureWidth;
    ink = ink_of(image);
    // The text's edges, blurred by a pixel or so.
    EXPECT_NEAR(ink.left, place.left + scale * in_picture.left, 2) << image.width << " wide";
    EXPECT_NEAR(ink.top, place.top + scale * in_picture.top, 2) << image.width << " wide";
    EXPECT_NEAR(ink.right, place.left + scale * in_picture.right, 2) << image.width << " wide";
    EXPECT_NEAR(ink.bottom, place.top + scale * in_picture.bottom, 2) << image.width << " wide";
  }
}

// A box as a child's connection first saw it: its window and the text lines of that picture.
struct BoxLook {
  Window box = None;
  std::vector<std::string> text;
};

std::string to_text(const BoxLook& look) {
  std::string text = std::to_string(look.box);
  for (const std::string& line : look.text) text += "\n" + line;
  return text;
}

BoxLook from_text(const std::string& text) {
  std::istringstream in(text);
  BoxLook look;
  std::string line;
  std::getline(in, line);
  look.box = std::stoul(line);
  while (std::getline(in, line)) look.text.push_back(line);
  return look;
}

// The box of a refused write other than `previous`, read as soon as it is viewable. Throws when
// the display stops serving other clients or no box comes (a hang).
BoxLook first_look(Session& session, Window previous = None) {
  const auto look = [previous](XClient& x) {
    const auto end = std::chrono::steady_clock::now() + kLookSpell;
    while (std::chrono::steady_clock::now() < end) {
      for (Window box : x.windows_titled(kRefusedWriteTitle)) {
        if (box == previous) continue;
        if (const std::optional<Image> image = x.grab(box)) {
          return to_text({box, read_box_text(*image, 3)});
        }
      }
      std::this_thread::sleep_for(1ms);
    }
    return std::string();
  };
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<std::string> seen =
        look_from_outside(session.display_name(), kLookSpell + kPromptly, look);
    if (!seen) {
      throw std::runtime_error(
          "the display stopped serving other clients while the program opened its box: a new "
          "connection's look got no answer");
    }
    if (!seen->empty()) return from_text(*seen);
  }
  throw std::runtime_error("no box came");
}

// Whether a box of a refused write other than `box` is open, seen from a child's connection.
std::optional<bool> another_box(Session& session, Window box) {
  const std::optional<std::string> seen =
      look_from_outside(session.display_name(), kPromptly, [box](XClient& x) {
        for (Window other : x.windows_titled(kRefusedWriteTitle)) {
          if (other != box) return std::string("yes");
        }
        return std::string();
      });
  if (!seen) return std::nullopt;
  return *seen == "yes";
}

// A game whose high-score file refuses every write, played up to its first box.
class BoxOnTheDesktop : public testing::TestWithParam<Manager> {
 protected:
  BoxOnTheDesktop() : session_(GetParam()) {}
  void SetUp() override {
    ASSERT_TRUE(play_to_a_refused_write(session_)) << "a game without a won round writes nothing";
  }
  Session session_;
};

// The box leaves the rest of the desktop working, is whole from its first picture, and takes the
// keys without the test moving the focus: Return answers Yes (the next write's box comes), Tab
// and Return answer No.
TEST_P(BoxOnTheDesktop, LeavesTheDisplayServingShowsItsFaceAtOnceAndTakesTheKeys) {
  const BoxLook first = first_look(session_);
  EXPECT_EQ(first.text, refused_write_text(kFirstWrite)) << "the first picture of the box";
  EXPECT_EQ(session_.x().window_class(first.box), kProgramClass);
  ASSERT_TRUE(session_.serves_other_clients()) << "the display serves nobody else";

  ASSERT_TRUE(gets_focus(session_.x(), first.box)) << "the box did not get the keyboard focus";
  session_.x().tap(XK_Return);
  const BoxLook second = first_look(session_, first.box);
  EXPECT_EQ(second.text, refused_write_text(kFirstWrite + 1)) << "the first picture of the box";

  ASSERT_TRUE(gets_focus(session_.x(), second.box)) << "the box did not get the keyboard focus";
  session_.x().tap(XK_Tab);
  session_.x().tap(XK_Return);
  EXPECT_EQ(session_.program().wait_exit(kPromptly), 0);
}

// The main window goes at once; the program ends once the box is answered, and the writes after
// it fail without a box.
TEST_P(BoxOnTheDesktop, ACloseThroughTheManagerTakesEffectWhenTheBoxIsAnswered) {
  const Window box = first_look(session_).box;
  ASSERT_TRUE(session_.serves_other_clients()) << "the display serves nobody else";

  session_.x().close(session_.window());
  ASSERT_TRUE(comes([&] { return !session_.x().exists(session_.window()); }, kHang))
      << "the close was not taken";
  EXPECT_FALSE(session_.program().wait_exit(0ms));
  EXPECT_TRUE(session_.x().exists(box));

  ASSERT_TRUE(gets_focus(session_.x(), box)) << "the box does not have the keyboard focus";
  session_.x().tap(XK_Return);
  const auto from = std::chrono::steady_clock::now();
  std::optional<int> status;
  bool further_box = false;
  while (!status && std::chrono::steady_clock::now() - from < kHang) {
    const std::optional<bool> seen = another_box(session_, box);
    ASSERT_TRUE(seen) << "the display serves nobody else";
    further_box |= *seen;
    status = session_.program().wait_exit(kLookStep);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - from, kPromptly);
  EXPECT_FALSE(further_box);
  EXPECT_EQ(status, 0);
}

// Every box of a row (one for each refused write of the new place) gets the keyboard focus by
// itself and takes a bare Return, and the main window has the focus again once the last box is
// answered. The focus that goes back to the main window as a box is answered, and the next box's,
// may reach the manager in either order. The focus rests where it is: neither the program nor the
// manager moves it on and on.
void answer_the_row_with_bare_returns(Session& session) {
  XClient& x = session.x();
  Window previous = None;
  for (int line = kFirstWrite; line <= kLastWrite; ++line) {
    const BoxLook box = first_look(session, previous);
    ASSERT_EQ(box.text, refused_write_text(line));
    ASSERT_TRUE(gets_focus(x, box.box))
        << "the box of line " << line << " did not get the keyboard focus";
    if (line == kFirstWrite) {
      session.settle();
      ASSERT_TRUE(x.has_focus(box.box)) << "the focus left the box";
    }
    x.tap(XK_Return);
    previous = box.box;
  }
  EXPECT_TRUE(gets_focus(x, session.window())) << "the main window did not get the focus back";
  EXPECT_TRUE(session.find(is_table, kHang));
}

TEST_P(BoxOnTheDesktop, EveryBoxOfARowTakesTheFocusAndABareReturn) {
  answer_the_row_with_bare_returns(session_);
}

INSTANTIATE_TEST_SUITE_P(Managers, BoxOnTheDesktop, testing::ValuesIn(kManagers),
                         manager_case_name);

// Under notion the focus once stayed on the main window after a box of a row showed, in most
// games: the row again, in games of their own.
class BoxRowAgain : public BoxOnTheDesktop {};
constexpr int kNotionGames = 3;

TEST_P(BoxRowAgain, EveryBoxTakesTheFocusAndABareReturn) {
  answer_the_row_with_bare_returns(session_);
}

INSTANTIATE_TEST_SUITE_P(Notion, BoxRowAgain,
                         testing::ValuesIn(std::vector<Manager>(kNotionGames, Manager::notion)),
                         [](const testing::TestParamInfo<Manager>& game) {
                           return "game" + std::to_string(game.index + 1);
                         });

}  // namespace
}  // namespace e2e
