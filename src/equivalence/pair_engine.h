// Word-wide pair comparison for the equivalence table. Each taxon row is held as bit masks, 64
// characters a word: its known cells, and the bit planes of a small code given to every symbol
// present. The cells at which two taxa differ are worked out once per pair, so classifying a
// pair, and the third-taxon test of every pair, costs a few word operations per 64 characters.
#pragma once

#include <cstdint>
#include <vector>

#include "equivalence/classification.h"

namespace qelta {

struct AnalysisContext;

class PairEngine {
 public:
  // Takes the matrix and censuses of `context` as they stand; the engine must not outlive the
  // context, and changes to the matrix made after building are not seen.
  explicit PairEngine(const AnalysisContext& context);

  // The same answers as countPair and classifyPair.
  PairCounts counts(int i, int j) const;
  PairClassification classify(int i, int j) const;

 private:
  using Word = std::uint64_t;

  // Offsets into the mask stores go through data(), since a store may be empty: no characters,
  // or no bit planes when the matrix holds a single symbol.

  const Word* known(int taxon) const {
    return known_.data() + (static_cast<std::size_t>(taxon - 1) * words_);
  }
  const Word* differ(int i, int k) const {
    return differ_.data() +
           ((static_cast<std::size_t>(i - 1) * taxa_ + static_cast<std::size_t>(k - 1)) * words_);
  }
  bool sameNode(int i, int j) const;

  const AnalysisContext& context_;
  std::size_t taxa_;
  std::size_t words_;
  // Taxon t at (t - 1) x words_.
  std::vector<Word> known_;
  // Pair (i, k) at ((i - 1) x taxa_ + k - 1) x words_: the characters whose cells differ.
  std::vector<Word> differ_;
  // Indexed by taxon: whether its row holds a "?" (an index taxon without one can only be A).
  std::vector<bool> hasMissing_;
  // For each index taxon i, the taxa holding a known state where i holds "?" or another state:
  // the only third taxa that can deny a pair of i its "*" mark.
  std::vector<std::vector<int>> dissenters_;
};

}  // namespace qelta
