/*
 * Runs one game as a loop over stages: each stage function takes the shared Game and returns the
 * next stage to run.
 */
#include "play_game.h"

#include "game.h"

namespace game {

void play_game(rt::Runtime& runtime) {
  // These are set before the Game is built, so they hold for every stage.
  rt::set_extended_precision();
  rt::install_float_exception_handler(runtime);
  rt::install_out_of_memory_handler(runtime);
  Game game(runtime);
  Stage stage = Stage::fill_deck;
  for (;;) {
    switch (stage) {
      case Stage::fill_deck: stage = fill_deck(game); break;
      case Stage::player_draw: stage = player_draw(game); break;
      case Stage::computer_draw: stage = computer_draw(game); break;
      case Stage::show_round: stage = show_round(game); break;
      case Stage::update_high_scores: stage = update_high_scores(game); break;
      // There is no next stage here: show_high_scores ends in runtime.end_program.
      case Stage::show_high_scores: show_high_scores(game);
    }
  }
}

}  // namespace game
