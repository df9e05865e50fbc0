#pragma once
#include "runtime.h"

namespace game {

// The card game: one whole game per run, from filling the deck to the end statement. Never
// returns: the end statement ends the program, and a stop unwinds the game thread.
void play_game(rt::Runtime& runtime);

}  // namespace game
