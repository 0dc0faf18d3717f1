// The taxa kept from deletion, read from their names or numbers once the matrix is read.
#include "app/kept_taxa.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "matrix/analysis_context.h"
#include "reduction/deletions_table.h"

namespace qelta {

namespace {

// Tries the word as a taxon number first and searches the names only when that fails; takeKeptTaxa
// joins the answers for all the words. With 10 taxa, "3" gives {3}, while "0", "12" and "3a" go on
// to the names, where several taxa may match one word.
std::vector<std::uint16_t> taxaNamed(const AnalysisContext& context, const std::string& word) {
  std::uint16_t number = 0;
  const char* const end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, number);
  if (!word.empty() && error == std::errc() && stop == end && number >= 1 &&
      number <= context.taxonCount) {
    return {number};
  }
  std::vector<std::uint16_t> taxa;
  const std::vector<std::string>& names = context.description.taxonNames;
  for (std::size_t k = 0; k < names.size() && k < context.taxonCount; ++k) {
    if (!word.empty() && (names[k] == word || displayName(names[k]) == word)) {
      taxa.push_back(static_cast<std::uint16_t>(k + 1));
    }
  }
  return taxa;
}

}  // namespace

std::optional<std::string> takeKeptTaxa(AnalysisContext& context,
                                        const std::vector<std::string>& words) {
  std::vector<std::uint16_t> kept;
  for (const std::string& word : words) {
    const std::vector<std::uint16_t> taxa = taxaNamed(context, word);
    // Leaves before context.run.keptTaxa is assigned, so a word that fits no taxon leaves the
    // earlier list untouched.
    if (taxa.empty()) return word;
    kept.insert(kept.end(), taxa.begin(), taxa.end());
  }
  // std::unique drops only equal neighbours, hence the sort first: 3, 1, 3 becomes 1, 3.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  context.run.keptTaxa = std::move(kept);
  return std::nullopt;
}

}  // namespace qelta
