/*
 * Maps runtime error numbers to their messages and builds the texts of the two error boxes.
 * error_message looks a number up in a fixed table and falls back to "Unprintable error".
 * is_critical picks out division by zero and every out-of-memory number, and critical_box_texts
 * titles those.
 */
#include "errors.h"

#include <array>

namespace rt {

namespace {

struct Message {
  uint32_t number;
  std::string_view text;
};
constexpr std::array<Message, 8> kMessages{{
    // number               message
    {kIllegalFunctionCall, "Illegal function call"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
}};

// Together with 257, these allocation sites are the critical out-of-memory range.
constexpr uint32_t kFirstOutOfMemorySite = 502;
constexpr uint32_t kLastOutOfMemorySite = 518;

}  // namespace

std::string_view error_message(uint32_t number) {
  for (const Message& message : kMessages) {
    if (message.number == number) return message.text;
  }
  return "Unprintable error";
}

bool is_critical(uint32_t number) {
  return number == kDivisionByZero || number == kOutOfMemory ||
         (number >= kFirstOutOfMemorySite && number <= kLastOutOfMemorySite);
}

BoxTexts error_box_texts(uint32_t number, uint32_t line) {
  std::string text = "Line: ";
  text.append(std::to_string(line)).append(" (in main module)\n");
  text.append(error_message(number)).append("\nContinue?");
  return {"Unhandled Error #" + std::to_string(number), text};
}

BoxTexts critical_box_texts(uint32_t number) {
  if (number == kDivisionByZero) return {"Critical Error", "Division by zero"};
  // 257 is site 1, and 502 to 518 become 2 to 18, so 507 is titled #7.
  const uint32_t site = number == kOutOfMemory ? 1 : number - 500;
  return {"Critical Error #" + std::to_string(site), "Out of memory"};
}

}  // namespace rt
