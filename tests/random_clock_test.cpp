// The generator, the time-of-day clock and the draw index they give.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "clock.h"
#include "game.h"
#include "headless.h"
#include "random.h"

namespace {

// One draw attempt's numbers: reseed from the reading, then the next random number's index.
float attempt(rt::Generator& generator, float reading) {
  generator.seed(reading);
  return game::random_card_index(generator.next());
}

TEST(Generator, MidnightFromTheStartStateGivesTheTwoOfSpades) {
  rt::Generator generator;
  EXPECT_EQ(generator.state(), 327680u);
  EXPECT_EQ(attempt(generator, 0.0f), 39.0f);
}

TEST(Generator, SixAttemptsAtFiveSecondsFromTheStartState) {
  rt::Generator generator;
  std::vector<float> indexes;
  for (int i = 0; i < 6; ++i) indexes.push_back(attempt(generator, 5.0f));
  EXPECT_EQ(indexes, (std::vector<float>{16, 12, 1, 21, 12, 2}));
}

TEST(Generator, SeedKeepsTheLowByteAndSetsBitsEightToTwentyThree) {
  rt::Generator generator;
  generator.set_state(0xABCDEF);
  generator.seed(5.0);  // upper word 0x40140000 -> seed word 0x4014
  EXPECT_EQ(generator.state(), 0x4014EFu);
}

TEST(Generator, LowByteCyclesThroughAll256ValuesWhateverTheSeed) {
  rt::Generator generator;
  std::vector<bool> seen(256);
  for (int i = 0; i < 256; ++i) {
    generator.seed(1234.5);
    generator.next();
    seen[generator.state() & 0xFF] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(RandomCardIndex, ProductIsRoundedToSinglePrecisionBeforeTheFloor) {
  struct Case {
    uint32_t state;  // the random number is state / 2^24
    float index;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0},
      {5484859, 17},    // product 17 - 2^-22 rounds to 17.0, not 16.99999976
      {5484858, 16},    // one state lower stays below 17
      {0xFFFFFF, 51},   // the largest random number: 52 never occurs
      {12820163, 39},
  };
  // clang-format on
  for (const Case& c : cases) {
    const float random = static_cast<float>(c.state) / 16777216.0f;
    EXPECT_EQ(game::random_card_index(random), c.index) << c.state;
  }
}

TEST(RandomCardIndex, EveryIndexWithin243AttemptsOfOneClockStep) {
  for (const float reading : {0.0f, 5.0f, 43200.0f, 86399.94f}) {
    for (uint32_t low = 0; low < 256; ++low) {
      rt::Generator generator;
      generator.set_state(low);
      std::vector<bool> seen(52);
      for (int i = 0; i < 243; ++i) seen[static_cast<int>(attempt(generator, reading))] = true;
      ASSERT_EQ(std::count(seen.begin(), seen.end(), true), 52) << reading << " " << low;
    }
  }
}

TEST(Clock, ReadsInStepsOfOneEighteenPointTwoSecondWithTiesToEven) {
  struct Case {
    uint32_t ms;
    double ticks;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0},          {27, 0},     {28, 1},   {55, 1},
      {2500, 46},      // 45.5 ticks: ties go to the even 46
      {7500, 136},     // 136.5 ticks: ties go to the even 136
      {5000, 91},      {3'600'000, 65520},
      {86'399'999, 1'572'480},  // the last millisecond of the day reads 86400 s
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(rt::clock_seconds(c.ms), static_cast<float>(c.ticks / 18.2)) << c.ms;
  }
}

// Monotonic milliseconds, as the clock counts them.
int64_t monotonic_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(Clock, CountsOnFromItsBaseAndWrapsAtMidnight) {
  constexpr int64_t kBase = 86'399'990;
  constexpr int64_t kDay = rt::kMillisecondsPerDay;
  const int64_t made_from = monotonic_ms();
  rt::SystemClock clock(kBase);
  const int64_t made_by = monotonic_ms();
  // Each reading is the base plus the milliseconds since the clock was made, modulo a day; read
  // until one has wrapped past midnight.
  bool wrapped = false;
  for (const int64_t deadline = made_by + 10'000; !wrapped && monotonic_ms() < deadline;) {
    const int64_t before = monotonic_ms();
    const int64_t reading = clock.milliseconds_since_midnight();
    const int64_t after = monotonic_ms();
    wrapped = reading < kBase;
    const int64_t counted = wrapped ? reading + kDay : reading;
    EXPECT_GE(counted, kBase + before - made_by - 1) << reading;
    EXPECT_LE(counted, kBase + after - made_from + 1) << reading;
  }
  EXPECT_TRUE(wrapped);
}

// Local milliseconds since midnight by the wall clock now.
int64_t wall_ms_since_midnight() {
  const auto now = std::chrono::system_clock::now();
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  tm local{};
  localtime_r(&seconds, &local);
  const auto into_second =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * int64_t{1000} +
         into_second.count();
}

TEST(Clock, StartUpTakesTheBaseWhenTheWallClockEntersANewSecond) {
  const int64_t wall_from = wall_ms_since_midnight();
  const auto started = std::chrono::steady_clock::now();
  rt::SystemClock clock;
  const auto waited = std::chrono::steady_clock::now() - started;
  const int64_t reading = clock.milliseconds_since_midnight();
  const int64_t wall_now = wall_ms_since_midnight();
  // At most one second, and a busy machine's delay on top.
  EXPECT_LE(waited, std::chrono::milliseconds(1000) + test::kPromptly);
  if (wall_now < wall_from) GTEST_SKIP() << "the wall clock passed midnight meanwhile";
  // The base is the start of the next whole second after the start, taken when the wall clock
  // entered it: the clock reads from there and never ahead of the wall clock (give or take the
  // rounding to whole milliseconds).
  EXPECT_GE(reading, (wall_from / 1000 + 1) * 1000);
  EXPECT_LE(reading, wall_now + 5);
}

}  // namespace
