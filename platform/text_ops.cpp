/*
 * Joins strings with one allocation, cuts a substring counted from 1 that comes back empty on bad
 * arguments, and rounds floats down or to the nearest whole number.
 */
#include "text_ops.h"

#include <cmath>

namespace rt {

std::string concatenate_strings(std::string_view first, std::string_view second) {
  std::string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first).append(second);
  return joined;
}

std::string substring(std::string_view text, int start, int length) {
  // A start below 1 or beyond the end, or a length of 0 or less, gives an empty string; substr
  // clips a length past the end, so "HELLO", 4, 9 gives "LO".
  if (start < 1 || length <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

float round_down(float value) { return std::floor(value); }

float round_to_integer(float value) { return std::nearbyint(value); }

}  // namespace rt
