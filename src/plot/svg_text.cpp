// Escaping works on code points so that a valid UTF-8 name passes through unchanged and any
// other byte sequence still yields well-formed XML.
#include "plot/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qelta {
namespace {

// Picks the sequence length from the size of the code point and does no checking of its own.
// U+00E9 takes two bytes: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The code point of the well-formed UTF-8 sequence at `at`, advancing `at` past it; 0 when
// the bytes there are no such sequence (overlong, surrogate, out of range or cut short).
std::uint32_t decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t least = 0;
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and
  // anything above 0xF4 lies past U+10FFFF. `least` is the smallest code point that needs the
  // chosen length.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to `length` bytes from `at`.
  if (text.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // E0 80 AF passes the bit tests but decodes to 0x2F, below the 0x800 that three bytes require,
  // so it is refused as overlong.
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  at += length;
  return codePoint;
}

// Surrogates need no test here because decodeUtf8 has already refused them.
bool allowedInXml(std::uint32_t codePoint) {
  if (codePoint < 0x20) return codePoint == 0x09 || codePoint == 0x0A || codePoint == 0x0D;
  return codePoint != 0xFFFE && codePoint != 0xFFFF;
}

}  // namespace

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::uint32_t codePoint = byte;
    if (byte >= 0x80) {
      codePoint = decodeUtf8(text, at);
      // 0 is unambiguous as a failure, since a NUL byte takes the other branch. Only one byte is
      // consumed, so the following ones are tried afresh: E9 followed by "t" becomes U+00E9, and
      // then "t" is read by itself.
      if (codePoint == 0) codePoint = byte, ++at;  // Latin-1
    } else {
      ++at;
    }
    switch (codePoint) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        appendUtf8(out, allowedInXml(codePoint) ? codePoint : 0xFFFD);
    }
  }
  return out;
}

std::string formatCoordinate(double value, int decimals) {
  // to_chars would write "inf" or "nan" here, which are no SVG numbers.
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A very large value can need more than 300 digits in fixed point and overflow the buffer.
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  // Without a decimal point the zeros are significant: "100" must stay, while "12.50" becomes
  // "12.5" and "3.00" first "3." and then "3".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // -0.001 at two decimals is "-0.00", which only the trimming above turns into "-0", so this test
  // has to follow it.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace qelta
