// Number texts: seven significant digits behind the sign position, fixed or exponent form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text_ops.h"

namespace {

TEST(NumberText, GeneralRule) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {3, " 3"},
      {14, " 14"},
      {292, " 292"},
      {-5, "-5"},
      {12.5f, " 12.5"},
      {0.5f, " .5"},  // no zero before the point
      {-0.25f, "-.25"},
      {1234567, " 1234567"},  // exponent 6: fixed
      {9999999, " 9999999"},
      {10000000, " 1E+07"},  // exponent 7: exponent form
      {12345678, " 1.234568E+07"},
      {0.1f, " .1"},           // rounded to seven digits: no binary tail
      {1.0e-7f, " .0000001"},  // seven decimals: still fixed
      {1.5e-7f, " 1.5E-07"},   // eight decimals: exponent form
      {0.0001234f, " .0001234"},
      {123.4567f, " 123.4567"},
      {3.4028235e38f, " 3.402823E+38"},
      {-1.0e-10f, "-1E-10"},
      {1.4e-45f, " 1.401298E-45"},  // smallest subnormal
      {65.5f, " 65.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::number_to_text(c.value), c.text) << c.value;
}

TEST(NumberText, NotFiniteValuesStillGetTheSignPosition) {
  EXPECT_EQ(rt::number_to_text(std::numeric_limits<float>::infinity()), " Inf");
  EXPECT_EQ(rt::number_to_text(-std::numeric_limits<float>::infinity()), "-Inf");
  EXPECT_EQ(rt::number_to_text(std::nanf("")), " NaN");
}

TEST(TextOperations, SubstringRoundingAndJoining) {
  EXPECT_EQ(rt::substring("abc", 1, 1), "a");
  EXPECT_EQ(rt::substring("abc", 3, 1), "c");
  EXPECT_EQ(rt::substring("abc", 4, 1), "");
  EXPECT_EQ(rt::substring("", 1, 1), "");
  EXPECT_EQ(rt::concatenate_strings(" 23", " "), " 23 ");
  struct Case {
    float value, down, nearest;
  };
  const Case cases[] = {
      {65.5f, 65, 66}, {66.5f, 66, 66},    {65.4f, 65, 65},
      {-1.5f, -2, -2}, {-0.5f, -1, -0.0f}, {2.0f, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::round_down(c.value), c.down) << c.value;
    EXPECT_EQ(rt::round_to_integer(c.value), c.nearest) << c.value;
  }
}

}  // namespace
