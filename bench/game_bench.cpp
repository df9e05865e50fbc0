// What a statement costs the game: the hand-over, a draw attempt, and a whole game's own work.
#include <benchmark/benchmark.h>

#include "game.h"
#include "headless.h"
#include "high_score_run.h"
#include "temp_folder.h"

namespace {

// The hand-over after a statement while the event flag is clear, next to an empty loop.
void BM_EmptyLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (uint32_t line = 0; line < 1000; ++line) benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EmptyLoop);

void BM_HandOverFlagClear(benchmark::State& state) {
  test::ScriptedHost host;
  test::FixedClock clock;
  rt::Runtime runtime(host, clock);
  for (auto _ : state) {
    for (uint32_t line = 0; line < 1000; ++line) {
      benchmark::DoNotOptimize(line);
      runtime.done(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HandOverFlagClear);

// The computer's draw with one card left under a fixed clock reading: attempts until it is taken.
void BM_DrawWithOneCardLeft(benchmark::State& state) {
  test::ScriptedHost host;
  test::FixedClock clock(5000);
  rt::Runtime runtime(host, clock);
  game::Game game(runtime);
  int64_t attempts = 0, draws = 0, most = 0;
  int last = 0;
  for (auto _ : state) {
    game.in_deck.fill(0);
    game.in_deck[last] = 1;
    last = (last + 7) % game::kCards;
    int64_t these = 1;
    while (game::computer_draw(game) == game::Stage::computer_draw) ++these;
    attempts += these;
    most = std::max(most, these);
    ++draws;
  }
  state.counters["attempts_per_draw"] = static_cast<double>(attempts) / static_cast<double>(draws);
  state.counters["most_attempts"] = static_cast<double>(most);
  state.counters["ns_per_attempt"] = benchmark::Counter(
      static_cast<double>(attempts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawWithOneCardLeft);

// A whole headless game with a key typed as each wait begins: the game thread's CPU time, which
// its sleeping waits do not add to.
void BM_WholeGameCpu(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    test::TempFolder folder;
    test::Headless run(folder.path());
    state.PauseTiming();
    run.play_rounds();
    if (run.wait_for(rt::WaitState::line)) run.type_text("ABC\r");
    run.wait_for(rt::WaitState::end_prompt);
    cpu += run.game_thread_cpu_seconds();
    run.type('x');
    run.wait_for_exit();
    state.ResumeTiming();
  }
  state.counters["game_thread_cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeGameCpu)->Iterations(5)->Unit(benchmark::kMillisecond);

// From the window's close request to the end of the run, at a round's wait for a key, at the
// initials prompt and at the end prompt: the figures behind the tests' generous bound
// (test::kPromptly).
void BM_CloseToEnd(benchmark::State& state) {
  const auto wait = static_cast<rt::WaitState>(state.range(0));
  for (auto _ : state) {
    test::TempFolder folder;
    test::Headless run(folder.path(), wait == rt::WaitState::key ? rt::GameRoutine{}
                                                                 : test::high_score_stages(60));
    if (wait == rt::WaitState::end_prompt && run.wait_for(rt::WaitState::line)) {
      run.type_text("ABC\r");
    }
    run.wait_for(wait);
    const auto asked = std::chrono::steady_clock::now();
    run.close();
    run.wait_for_exit();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  }
}
BENCHMARK(BM_CloseToEnd)
    ->ArgName("wait")
    ->Arg(static_cast<int>(rt::WaitState::key))
    ->Arg(static_cast<int>(rt::WaitState::line))
    ->Arg(static_cast<int>(rt::WaitState::end_prompt))
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
