#pragma once
// The pure text and number operations of the runtime: they never fail and touch no shared state.
#include <string>
#include <string_view>

namespace rt {

// The number text of `value` without its trailing blank: a blank or a minus sign, then the value
// rounded to seven significant digits without trailing zeros, in fixed point when its decimal
// exponent is below 7 and at most seven digits follow the point (no zero before the point),
// otherwise as d.dddE+xx. Zero gives " 0".
std::string number_to_text(float value);
std::string concatenate_strings(std::string_view first, std::string_view second);
// The `length` characters from `start` (from 1), as many as there are; never fails.
std::string substring(std::string_view text, int start, int length);
// The largest whole number not above `value`.
float round_down(float value);
// The nearest whole number, halves to even.
float round_to_integer(float value);

}  // namespace rt
