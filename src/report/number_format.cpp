// Exact decimal formatting of counts and ratios.
#include "report/number_format.h"

namespace qelta {

namespace {

std::string padLeft(std::string text, int width) {
  const auto size = static_cast<int>(text.size());
  if (size < width) text.insert(0, static_cast<std::size_t>(width - size), ' ');
  return text;
}

}  // namespace

std::string formatInteger(std::uint64_t value) {
  return std::to_string(value);
}

std::string formatField(std::uint64_t value, int width) {
  return padLeft(formatInteger(value), width);
}

std::string formatFixed(std::uint64_t numerator, std::uint64_t denominator, int width,
                        int decimals) {
  std::uint64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  std::uint64_t scaled = 0;
  if (denominator != 0) {
    // Split before scaling so that large numerators cannot overflow; the remainder times the
    // scale fits for any denominator of the report (all far below 10^14).
    const std::uint64_t whole = numerator / denominator;
    const std::uint64_t fraction = numerator % denominator * scale;
    std::uint64_t units = fraction / denominator;
    const std::uint64_t remainder = fraction % denominator;
    if (remainder >= denominator - remainder) ++units;  // a half rounds up, away from zero
    scaled = whole * scale + units;
  }
  std::string text = formatInteger(scaled / scale);
  if (decimals > 0) {
    std::string digits = formatInteger(scaled % scale);
    text += '.';
    text.append(static_cast<std::size_t>(decimals) - digits.size(), '0');
    text += digits;
  }
  return padLeft(std::move(text), width);
}

}  // namespace qelta
