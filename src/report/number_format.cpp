// Exact decimal formatting of counts and ratios.
#include "report/number_format.h"

#include <charconv>

namespace qelta {

namespace {

// The most digits of a 64-bit count.
constexpr std::size_t kDigits = 20;

// `text` right-aligned in `width` columns at the end of `out`.
void appendAligned(std::string& out, const char* text, std::size_t length, int width) {
  if (static_cast<int>(length) < width) {
    out.append(static_cast<std::size_t>(width) - length, ' ');
  }
  out.append(text, length);
}

}  // namespace

void appendInteger(std::string& out, std::uint64_t value) {
  char digits[kDigits];
  const auto end = std::to_chars(digits, digits + kDigits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void appendField(std::string& out, std::uint64_t value, int width) {
  char digits[kDigits];
  const auto end = std::to_chars(digits, digits + kDigits, value).ptr;
  appendAligned(out, digits, static_cast<std::size_t>(end - digits), width);
}

void appendFixed(std::string& out, std::uint64_t numerator, std::uint64_t denominator, int width,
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
  // The whole part, the point, then the decimals with their leading zeros.
  char text[2 * kDigits + 2];
  char* end = std::to_chars(text, text + kDigits, scaled / scale).ptr;
  if (decimals > 0) {
    *end++ = '.';
    char* const decimalsEnd = end + decimals;
    std::uint64_t rest = scaled % scale;
    for (char* at = decimalsEnd; at != end;) {
      *--at = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    end = decimalsEnd;
  }
  appendAligned(out, text, static_cast<std::size_t>(end - text), width);
}

std::string formatInteger(std::uint64_t value) {
  std::string text;
  appendInteger(text, value);
  return text;
}

std::string formatField(std::uint64_t value, int width) {
  std::string text;
  appendField(text, value, width);
  return text;
}

std::string formatFixed(std::uint64_t numerator, std::uint64_t denominator, int width,
                        int decimals) {
  std::string text;
  appendFixed(text, numerator, denominator, width, decimals);
  return text;
}

}  // namespace qelta
