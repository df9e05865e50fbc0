/*
 * Turns a float into its printed text: a leading space or minus sign, then the value rounded to
 * seven significant digits, in plain decimals while the exponent is at most 6 and at most seven
 * decimals are needed, otherwise as d.ddddddE±xx.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text_ops.h"

namespace rt {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLargestFixedExponent = 6;
constexpr int kMostFixedDecimals = 7;

// d.ddddddE+xx with the digits rounded to seven significant ones, trailing zeros dropped.
struct Decimal {
  std::string digits;
  int exponent;
};

Decimal to_decimal(double magnitude) {
  char buffer[32];
  // For 0.0001234 this writes 1.234000e-04: the first digit sits at offset 0, six more follow the
  // point, and the signed exponent starts at offset 9, so digits become 1234 and exponent -4.
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, magnitude);
  Decimal decimal{std::string(1, buffer[0]) + std::string(buffer + 2, kSignificantDigits - 1),
                  std::atoi(buffer + kSignificantDigits + 2)};
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

std::string fixed_form(const Decimal& d) {
  if (d.exponent < 0)
    return "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

std::string exponent_form(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                std::abs(d.exponent));
  return text + exponent;
}

}  // namespace

std::string number_to_text(float value) {
  const std::string sign = std::signbit(value) && value != 0.0f ? "-" : " ";
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return sign + "Inf";
  if (value == 0.0f) return " 0";
  const Decimal d = to_decimal(std::fabs(static_cast<double>(value)));
  // Decimals the fixed form needs: 1234 at exponent -4 needs 4-1+4 = 7, so it prints .0001234,
  // while 12345678 rounds to exponent 7 and prints 1.234568E+07.
  const int decimals = static_cast<int>(d.digits.size()) - 1 - d.exponent;
  const bool fixed = d.exponent <= kLargestFixedExponent && decimals <= kMostFixedDecimals;
  return sign + (fixed ? fixed_form(d) : exponent_form(d));
}

}  // namespace rt
