// Number formats of the report: integers in the fewest digits or right-aligned in a field, and
// fixed-point reals rounded half away from zero. Every real of the report is a ratio of whole
// numbers, so reals are formatted exactly from numerator and denominator: a binary double would
// round ties such as 3.125 the wrong way.
#pragma once

#include <cstdint>
#include <string>

namespace qelta {

// The formats appended to `out`, written with std::to_chars straight into it.
void appendInteger(std::string& out, std::uint64_t value);
void appendField(std::string& out, std::uint64_t value, int width);
void appendFixed(std::string& out, std::uint64_t numerator, std::uint64_t denominator, int width,
                 int decimals);

// `value` in decimal with no sign, leading zeros or filler.
std::string formatInteger(std::uint64_t value);

// `value` right-aligned in `width` columns with leading blanks; a longer number is written whole.
std::string formatField(std::uint64_t value, int width);

// numerator / denominator in fixed point with `decimals` decimals, a half rounded away from
// zero, right-aligned in `width` columns (a longer number is written whole). A zero denominator
// has no value and is written as zero.
std::string formatFixed(std::uint64_t numerator, std::uint64_t denominator, int width,
                        int decimals);

}  // namespace qelta
