// Where the picture goes in the window: whole, centred, at the largest whole scale that fits, and
// scaled down, keeping its proportions, in a window smaller than the picture.
#include "picture_place.h"

#include <gtest/gtest.h>

#include <ostream>

namespace window {
void PrintTo(const PicturePlace& place, std::ostream* out) {
  *out << place.width << " x " << place.height << " at (" << place.left << ", " << place.top << ")";
}
}  // namespace window

namespace {

using window::PicturePlace;

struct PlaceCase {
  const char* what;
  int window_width;
  int window_height;
  PicturePlace place;
};

// clang-format off
const PlaceCase kCases[] = {
    // what                                  window       left  top  width height
    {"the window's own size",                 640,  400, {  0,   0,  640,  400}},
    {"full screen, 1:1 centred",             1024,  768, {192, 184,  640,  400}},
    {"a tile of a whole screen",             1020,  728, {190, 164,  640,  400}},
    {"full screen, twice the size",          1280,  800, {  0,   0, 1280,  800}},
    {"full screen, twice, centred",          1920, 1080, {320, 140, 1280,  800}},
    {"an odd margin: one more pixel below",   641,  401, {  0,   0,  640,  400}},
    {"a narrow tile: the width sets it",      508,  728, {  0, 205,  508,  317}},
    {"a narrower tile",                       338,  728, {  0, 258,  338,  211}},
    {"a low tile: the height sets it",       1020,  300, {270,   0,  480,  300}},
    {"narrower than the picture, tall",       639, 1000, {  0, 300,  639,  399}},
};
// clang-format on

TEST(PicturePlace, IsWholeCentredAndAtTheLargestScaleThatFits) {
  for (const PlaceCase& c : kCases) {
    EXPECT_EQ(window::place_picture(c.window_width, c.window_height), c.place) << c.what;
  }
}

}  // namespace
