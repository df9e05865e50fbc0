#pragma once
// The runtime error numbers and the texts of the error and critical error boxes.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Runtime error numbers.
inline constexpr uint32_t kIllegalFunctionCall = 5;
inline constexpr uint32_t kDivisionByZero = 11;  // critical
inline constexpr uint32_t kBadFileNameOrNumber = 52;
inline constexpr uint32_t kFileNotFound = 53;
inline constexpr uint32_t kBadFileMode = 54;
inline constexpr uint32_t kDeviceUnavailable = 68;
inline constexpr uint32_t kPermissionDenied = 70;
inline constexpr uint32_t kPathFileAccessError = 75;
inline constexpr uint32_t kPathNotFound = 76;
inline constexpr uint32_t kOutOfMemory = 257;  // critical; also 502 to 518, by allocation site

// The message of a runtime error, "Unprintable error" for a number without one.
std::string_view error_message(uint32_t number);

bool is_critical(uint32_t number);

struct BoxTexts {
  std::string title;
  std::string text;
};
// "Unhandled Error #n" and "Line: s (in main module)\n<message>\nContinue?".
BoxTexts error_box_texts(uint32_t number, uint32_t line);
// "Division by zero" titled "Critical Error"; "Out of memory" titled "Critical Error #1" to #18.
BoxTexts critical_box_texts(uint32_t number);

}  // namespace rt
