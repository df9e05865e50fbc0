#pragma once
// The card table: the name and value of each card index 0 to 51.
#include <string_view>

namespace game {

// "2 of hearts" to "ace of spades": rank word, " of ", suit word.
std::string_view card_name(int card_index);
// 2 + card index mod 13: 2 to 14, the ace highest; the suit never counts.
float card_value(int card_index);

}  // namespace game
