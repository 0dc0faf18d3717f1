// Word-wide pair comparison for the equivalence table. Each taxon row is held as bit masks, 64
// characters a word: its known cells, and the bit planes of a small code given to every symbol
// present, so the cells at which two taxa differ are a few word operations per 64 characters
// away and nothing of size n x n is ever stored. The engine classifies all pairs of an index
// taxon at once and keeps, per third taxon that could deny the "*" mark, where its first
// differences from the index lie, so that the same-node test of a pair rarely reads more than a
// word or two of each such taxon.
#pragma once

#include <array>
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

  // The same answers as countPair and classifyPair. Classifying the pairs of one index taxon
  // after another is the fast order: the engine prepares each index taxon once.
  PairCounts counts(int i, int j) const;
  PairClassification classify(int i, int j) const;

 private:
  using Word = std::uint64_t;
  static constexpr std::size_t kListedWords = 4;

  // A taxon holding a known state where the index taxon holds "?" or another state, with the
  // first words in which the two differ, found when first needed.
  struct Dissenter {
    int taxon = 0;
    bool found = false;
    std::uint32_t listed = 0;
    std::array<std::uint32_t, kListedWords> at{};
    std::array<Word, kListedWords> bits{};
    // The word from which differences may lie beyond those listed; words_ when there are none.
    std::uint32_t resumeAt = 0;
  };

  // Offsets into the mask stores go through data(), since a store may be empty: no characters,
  // or no bit planes when the matrix holds a single symbol.
  const Word* known(int taxon) const {
    return known_.data() + (static_cast<std::size_t>(taxon - 1) * words_);
  }
  const Word* planes(int taxon) const {
    return plane_.data() + (static_cast<std::size_t>(taxon - 1) * planes_ * words_);
  }
  // The characters of word w at which the cells of taxa a and b differ.
  Word differ(const Word* planesA, const Word* planesB, std::size_t w) const {
    Word bits = 0;
    for (std::size_t p = 0; p < planes_; ++p)
      bits |= planesA[w * planes_ + p] ^ planesB[w * planes_ + p];
    return bits;
  }
  // The class of every pair of index taxon i, without the marks, and its dissenters.
  void prepareIndex(int i) const;
  EquivalenceClass baseClass(int i, int j, bool& dissents) const;
  void findDifferences(int i, Dissenter& dissenter) const;
  bool sameNode(int i, int j) const;

  const AnalysisContext& context_;
  std::size_t taxa_;
  std::size_t words_;
  std::size_t planes_ = 0;
  // Taxon t at (t - 1) x words_.
  std::vector<Word> known_;
  // Taxon t's planes at (t - 1) x planes_ x words_, word w of plane p w x planes_ + p further:
  // the planes of a word side by side.
  std::vector<Word> plane_;
  // Indexed by taxon: whether its row holds a "?" (an index taxon without one can only be A).
  std::vector<bool> hasMissing_;

  // The index taxon prepared, the classes of its pairs (by taxon), its dissenters, and room
  // for a pair's shared known states.
  mutable int preparedIndex_ = 0;
  mutable std::vector<EquivalenceClass> classes_;
  mutable std::vector<Dissenter> dissenters_;
  mutable std::vector<Word> shared_;
};

}  // namespace qelta
