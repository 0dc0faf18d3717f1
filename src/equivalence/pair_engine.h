// Word-wide pair comparison for the equivalence table. Each taxon row is held as bit masks, 64
// characters a word: its known cells, and the bit planes of a small code given to every symbol
// present, so the cells at which two taxa differ are a few word operations per 64 characters
// away. The first word of every taxon is also kept side by side with the others', so that the
// first-word conflict test that settles most pairs streams through memory.
//
// The "*" mark is read off containment: taxon a contains taxon b when every cell known in b is
// known in a and holds the same symbol there. An index taxon's row of the taxa it contains is
// made while its pairs are classified; the row of the taxa that contain a taxon is made once,
// when a pair first needs it, and shared by every taxon with the same cells. Both are rows of n
// bits, so the test of a pair is a pass of word-wide AND-NOT over two rows. A kept row holds
// only the words from its first taxon to its last; past a budget of memory for them, a row is
// made again each time a pair needs it, in the thread's own work space, instead of kept.
//
// The engine is safe to use from several threads at once, each with its own RowWork.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "equivalence/classification.h"

namespace qelta {

struct AnalysisContext;

class PairEngine {
 public:
  using Word = std::uint64_t;

  // The most bytes of container rows kept at once, unless told otherwise.
  static constexpr std::size_t kContainerBudget = std::size_t{256} << 20;

  // Takes the matrix and censuses of `context` as they stand; the engine must not outlive the
  // context, and changes to the matrix made after building are not seen. The rows' masks are
  // made on up to `threads` threads; at most `containerBudget` bytes of container rows are kept.
  explicit PairEngine(const AnalysisContext& context, unsigned threads = 1,
                      std::size_t containerBudget = kContainerBudget);
  ~PairEngine();
  PairEngine(const PairEngine&) = delete;
  PairEngine& operator=(const PairEngine&) = delete;

  // One pair of a row: taxon j and the classification of (i, j).
  struct RowPair {
    int taxon = 0;
    PairClassification pair;
  };

  // The taxa that contain a taxon: bits[w - firstWord] holds word w of the row of n bits, every
  // word outside [firstWord, endWord) zero.
  struct ContainerRow {
    std::vector<Word> bits;
    std::size_t firstWord = 0;
    std::size_t endWord = 0;
  };

  // What classifying a row works in; one per thread, reused from row to row.
  struct RowWork {
    std::vector<Word> contained;      // the taxa the index taxon contains, taxon t at bit t - 1
    std::vector<std::size_t> marked;  // where the B and C pairs stand in the row's pairs
    // The "*" answers of the row, by the taxon whose cells the other taxon shares: valid where
    // the stamp is the index taxon.
    std::vector<int> answeredFor;
    std::vector<bool> answer;
    // A container row made for this use alone, once the budget for kept rows is spent.
    ContainerRow containers;
  };

  // Every pair (i, j) with j != i, in ascending order of j, into `pairs` (cleared first), but
  // for those of class NotEquivalent. Cost: n first-word tests, a full comparison for pairs
  // without a conflict in their first word, and for each pair of class B or C a pass over two
  // rows of n bits.
  void classifyRow(int i, RowWork& work, std::vector<RowPair>& pairs) const;

  // The same answers as countPair and classifyPair, one pair at a time; classify works out the
  // index taxon's whole row, so it is meant for checks, not for tables.
  PairCounts counts(int i, int j) const;
  PairClassification classify(int i, int j) const;

 private:
  // Offsets into the mask stores go through data(), since a store may be empty: no characters,
  // or no bit planes when the matrix holds a single symbol.
  const Word* known(int taxon) const {
    return known_.data() + (static_cast<std::size_t>(taxon - 1) * words_);
  }
  const Word* planes(int taxon) const {
    return plane_.data() + (static_cast<std::size_t>(taxon - 1) * planes_ * words_);
  }
  const Word* first(int taxon) const {
    return first_.data() + (static_cast<std::size_t>(taxon - 1) * (planes_ + 1));
  }
  // The characters of word w at which the cells of taxa a and b differ.
  Word differ(const Word* planesA, const Word* planesB, std::size_t w) const {
    Word bits = 0;
    for (std::size_t p = 0; p < planes_; ++p)
      bits |= planesA[w * planes_ + p] ^ planesB[w * planes_ + p];
    return bits;
  }
  // Whether the first words of a and b conflict: a known state in both, different.
  bool firstWordsConflict(const Word* firstA, const Word* firstB) const {
    Word bits = 0;
    for (std::size_t p = 1; p <= planes_; ++p) bits |= firstA[p] ^ firstB[p];
    return (firstA[0] & firstB[0] & bits) != 0;
  }
  // The class of (i, j) without its marks; a conflict ends the pair at once.
  EquivalenceClass baseClass(int i, int j) const;
  const ContainerRow& containers(int taxon, RowWork& work) const;
  void buildContainers(int taxon, ContainerRow& row) const;

  const AnalysisContext& context_;
  std::size_t taxa_;
  std::size_t words_;
  std::size_t planes_ = 0;
  std::size_t taxonWords_;  // words in a row of n bits
  // Taxon t at (t - 1) x words_.
  std::vector<Word> known_;
  // Taxon t's planes at (t - 1) x planes_ x words_, word w of plane p w x planes_ + p further:
  // the planes of a word side by side.
  std::vector<Word> plane_;
  // Taxon t's first known word and first plane words at (t - 1) x (planes_ + 1).
  std::vector<Word> first_;
  // Indexed by taxon: whether its row holds a "?" (an index taxon without one can only be A).
  std::vector<char> hasMissing_;
  // Indexed by taxon: the lowest-numbered taxon with the very same cells.
  std::vector<int> sameCells_;

  // The container rows, by the taxon named in sameCells_, each made once; kept where
  // containersKept_ says so, within the budget, the bytes of the kept rows in containersHeld_.
  std::unique_ptr<std::once_flag[]> containersMade_;
  mutable std::vector<ContainerRow> containers_;
  mutable std::vector<char> containersKept_;
  const std::size_t containerBudget_;
  mutable std::atomic<std::size_t> containersHeld_{0};
};

}  // namespace qelta
