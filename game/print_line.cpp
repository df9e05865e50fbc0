#include "print_line.h"

namespace game {

std::string number_item(float value) {
  return rt::concatenate_strings(rt::number_to_text(value), " ");
}

void print_line(rt::Runtime& runtime, std::initializer_list<std::string_view> items) {
  for (const std::string_view item : items) {
    if (runtime.error_pending()) return;  // the rest of the line, its end included, is not printed
    runtime.fit_item_on_line(item);
    runtime.print_item(item, false);
  }
  runtime.print_item("", true);
}

}  // namespace game
