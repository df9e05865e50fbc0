#pragma once
// The runtime error numbers and the texts of the error and critical error boxes.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int32_t kIllegalFunctionCall = 5;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kOutOfMemory = 257;  // also 502 to 518, by allocation site

// The message of a runtime error, "Unprintable error" for a number without one.
std::string_view error_message(uint32_t number);

bool is_critical(int32_t number);

struct BoxTexts {
  std::string title;
  std::string text;
};
// "Unhandled Error #n" and "Line: s (in main module)\n<message>\nContinue?".
BoxTexts error_box_texts(uint32_t number, uint32_t line);
// "Division by zero" titled "Critical Error"; "Out of memory" titled "Critical Error #1" to #18.
BoxTexts critical_box_texts(int32_t number);

}  // namespace rt
