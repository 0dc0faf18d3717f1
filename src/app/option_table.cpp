// The layout of the help text and the guess at an option meant: both independent of which
// options there are.
#include "app/option_table.h"

#include <algorithm>

#include "app/word_wrap.h"

namespace qelta {

namespace {

// Where the descriptions of the help text begin, when the names leave room for them.
constexpr std::size_t kDescriptionColumn = 24;
constexpr std::size_t kNamesIndent = 2;

}  // namespace

std::size_t editDistance(std::string_view from, std::string_view to) {
  // Rows of the usual table, three kept for the swap of neighbours.
  std::vector<std::size_t> before(to.size() + 1), previous(to.size() + 1), current(to.size() + 1);
  for (std::size_t j = 0; j <= to.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t substitution = from[i - 1] == to[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + substitution});
      if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[to.size()];
}

std::optional<std::string> nearestName(std::string_view given,
                                       const std::vector<std::string>& names) {
  // "--rep" for "--replicates": a start that fits one name only, past the dashes.
  const std::size_t dashes = std::min(given.find_first_not_of('-'), given.size());
  if (given.size() - dashes >= 2) {
    std::optional<std::string> started;
    std::size_t starts = 0;
    for (const std::string& name : names) {
      if (name.starts_with(given)) {
        started = name;
        ++starts;
      }
    }
    if (starts == 1) return started;
  }
  constexpr std::size_t kMostEdits = 2;
  std::optional<std::string> best;
  std::size_t bestDistance = kMostEdits + 1;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(given, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  return best;
}

std::string helpEntry(const std::string& shownNames, const std::string& description,
                      std::size_t width) {
  std::string out(kNamesIndent, ' ');
  out += shownNames;
  std::size_t column = out.size();
  if (column + 2 > kDescriptionColumn) {
    out += '\n';
    column = 0;
  }
  out.append(kDescriptionColumn - column, ' ');
  return out + wrapWords(description, width, kDescriptionColumn, kDescriptionColumn);
}

}  // namespace qelta
