// Text and numbers as SVG needs them: names from data files are 8-bit text of any encoding,
// while the picture is UTF-8 XML, so bytes that do not form UTF-8 are read as Latin-1, the
// characters XML forbids are replaced, and markup characters are escaped.
#pragma once

#include <string>
#include <string_view>

namespace qelta {

// `text` as XML character data or attribute value (quotes escaped too).
std::string escapeXml(std::string_view text);

// `value` in fixed point with at most `decimals` decimals, trailing zeros dropped, never
// "-0"; independent of the locale.
std::string formatCoordinate(double value, int decimals = 2);

}  // namespace qelta
