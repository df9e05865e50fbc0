// The bell that the waits sleep on: no ring between a look and the sleep is lost, and a wait with
// a deadline gives up there.
#include "bell.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Bell, NoRingIsLostBetweenTheLookAndTheSleep) {
  // Two threads hand a turn back and forth, each sleeping until it is its turn; a lost ring
  // leaves both asleep until the deadline.
  constexpr int kTurns = 20000;
  rt::Bell bell;
  std::atomic<int> turn{0};
  const auto play = [&](int parity) {
    for (int n = parity; n < kTurns; n += 2) {
      const bool mine = bell.wait_until([&] { return turn.load() == n; },
                                        rt::Bell::Clock::now() + 20s);  // only against a hang
      if (!mine) return false;
      turn.store(n + 1);
      bell.ring();
    }
    return true;
  };
  bool odd_played = false;
  std::thread odd([&] { odd_played = play(1); });
  const bool even_played = play(0);
  odd.join();
  EXPECT_TRUE(even_played);
  EXPECT_TRUE(odd_played);
  EXPECT_EQ(turn.load(), kTurns);
}

TEST(Bell, AWaitWithADeadlineGivesUpThereWithTheLastLook) {
  rt::Bell bell;
  int looks = 0;
  const auto deadline = rt::Bell::Clock::now() + 30ms;
  EXPECT_FALSE(bell.wait_until([&] { return ++looks > 1000; }, deadline));
  EXPECT_GE(rt::Bell::Clock::now(), deadline);
  EXPECT_LT(looks, 1000) << "it slept between its looks";
  EXPECT_TRUE(bell.wait_until([] { return true; }, deadline)) << "a look that holds wins";
}

}  // namespace
