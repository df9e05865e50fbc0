// The window's picture maker: a frame in which every cell of the text page changed, and a frame
// in which none did (then nothing is drawn, published or uploaded).
#include <benchmark/benchmark.h>

#include "picture.h"
#include "text_page.h"

namespace {

void no_beep() {}
rt::Bell changes;  // nothing sleeps on it here

// A page with a character in every cell, the same one in each.
void fill(rt::TextPage& page, uint8_t character) {
  for (int row = 1; row <= rt::TextPage::kRows; ++row) {
    for (int column = 1; column <= rt::TextPage::kColumns; ++column) {
      page.locate(row, column);
      page.poke(character);
    }
  }
}

void BM_PictureOfAChangedPage(benchmark::State& state) {
  rt::TextPage letters(no_beep, changes);
  rt::TextPage blanks(no_beep, changes);
  fill(letters, 'W');
  window::PictureMaker maker;
  bool shown_letters = false;
  for (auto _ : state) {
    shown_letters = !shown_letters;
    benchmark::DoNotOptimize(maker.update(shown_letters ? letters : blanks));
  }
  state.SetItemsProcessed(state.iterations() * rt::TextPage::kColumns * rt::TextPage::kRows);
}
BENCHMARK(BM_PictureOfAChangedPage)->Unit(benchmark::kMicrosecond);

void BM_PictureOfAnUnchangedPage(benchmark::State& state) {
  rt::TextPage page(no_beep, changes);
  fill(page, 'W');
  window::PictureMaker maker;
  maker.update(page);
  for (auto _ : state) benchmark::DoNotOptimize(maker.update(page));
}
BENCHMARK(BM_PictureOfAnUnchangedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
