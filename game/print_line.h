#pragma once
// How the game prints one output line: each item after a fit check, back to back, then exactly
// one line end.
#include <initializer_list>
#include <string>

#include "runtime.h"

namespace game {

// The number text the game prints: number_to_text of the value followed by one blank.
std::string number_item(float value);

void print_line(rt::Runtime& runtime, std::initializer_list<std::string_view> items);

}  // namespace game
