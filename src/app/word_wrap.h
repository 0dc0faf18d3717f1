// Text laid out in lines of a given width, broken at blanks only: for the help text and for the
// rows of the screen that hold the data file's warnings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelta {

// Words of `text` laid out on lines of at most `width` columns, the first after `firstIndent`
// columns already used, the others indented by `indent` blanks. A word longer than a line
// stands alone on its line, never cut. Every line ends with '\n'.
std::string wrapWords(std::string_view text, std::size_t width, std::size_t indent,
                      std::size_t firstIndent);

// `texts`, each wrapped at `width` from a row of its own, on at most `rows` rows of at most
// `width` columns: what does not fit is cut, the last row then ending in "...".
std::vector<std::string> fitToRows(const std::vector<std::string>& texts, std::size_t width,
                                   std::size_t rows);

}  // namespace qelta
