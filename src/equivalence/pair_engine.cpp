// Word-wide pair comparison, and the "*" mark from rows of containment.
//
// Why containment decides the mark. Say taxon a contains taxon b when every cell known in b is
// known in a and holds the same symbol there; every taxon contains itself. Take a pair (i, j)
// of class B or C: it has no conflict and no character missing in i only, so every cell known
// in j is known in i with the same symbol (i contains j), and the pair's shared known states are
// exactly the cells known in j. Then, for a third taxon k, from the definitions of sameNodeTest:
// - k agrees with the pair when, at every shared known state, k holds the same symbol, a "?"
//   in k counting as a difference; that is, at every cell known in j, k is known and holds j's
//   symbol: k contains j.
// - An agreeing k makes the test fail when it holds a known state at a character where i holds
//   "?" or another symbol; that is, when i does not contain k.
// So the mark is due exactly when every third taxon that contains j is contained in i. Taxa i
// and j both contain j and are both contained in i, so the condition may run over every taxon:
// the set of taxa that contain j is a subset of the set of taxa that i contains.
#include "equivalence/pair_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::size_t kWordBits = 64;
constexpr std::size_t kBytesPerWord = 8;
// Bit 0 of each of 8 bytes gathered into the low 8 bits of the top byte.
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
constexpr std::uint64_t kGather = 0x0102040810204080ULL;

std::uint64_t gatherBit(std::uint64_t bytes, std::size_t bit) {
  return (((bytes >> bit) & kLowBits) * kGather) >> 56;
}

void setBit(std::vector<std::uint64_t>& bits, int taxon) {
  const auto at = static_cast<std::size_t>(taxon - 1);
  bits[at / kWordBits] |= std::uint64_t{1} << (at % kWordBits);
}

}  // namespace

PairEngine::PairEngine(const AnalysisContext& context, unsigned threads,
                       std::size_t containerBudget)
    : context_(context),
      taxa_(context.taxonCount),
      words_((context.characterCount + kWordBits - 1) / kWordBits),
      taxonWords_((taxa_ + kWordBits - 1) / kWordBits),
      known_(taxa_ * words_),
      hasMissing_(taxa_ + 1, 0),
      sameCells_(taxa_ + 1, 0),
      containersMade_(std::make_unique<std::once_flag[]>(taxa_ + 1)),
      containers_(taxa_ + 1),
      containersKept_(taxa_ + 1, 0),
      containerBudget_(containerBudget) {
  const CharacterMatrix& matrix = context.matrix;
  const int n = context.taxonCount;
  const auto m = static_cast<std::size_t>(context.characterCount);

  // Codes 0, 1, 2, ... for the symbols present, in the order of their byte values; equal codes
  // mean equal symbols. Which symbols are present is marked without a branch.
  std::array<unsigned char, 256> present{};
  for (int t = 1; t <= n; ++t) {
    const char* row = matrix.row(t);
    for (std::size_t c = 0; c < m; ++c) present[static_cast<unsigned char>(row[c])] = 1;
  }
  std::array<unsigned char, 256> codeByte{};
  std::array<unsigned char, 256> knownByte{};
  unsigned symbols = 0;
  for (std::size_t s = 0; s < 256; ++s) {
    codeByte[s] = static_cast<unsigned char>(present[s] != 0 ? symbols++ : 0);
    knownByte[s] = static_cast<char>(s) != kMissing ? 1 : 0;
  }
  planes_ = symbols > 1 ? static_cast<std::size_t>(std::bit_width(symbols - 1)) : 0;

  // The planes are made eight cells at a time: a byte per cell of code and of knownness, then
  // each bit of eight bytes gathered by one multiplication. Cells beyond m read as code 0 and
  // unknown in every taxon alike. Rows are independent, so blocks of them go to the threads.
  plane_.assign(taxa_ * planes_ * words_, 0);
  first_.assign(words_ == 0 ? 0 : taxa_ * (planes_ + 1), 0);
  const auto buildRows = [&](int firstTaxon, int lastTaxon) {
    std::vector<unsigned char> codes(words_ * kWordBits, 0);
    std::vector<unsigned char> knowns(words_ * kWordBits, 0);
    for (int t = firstTaxon; t <= lastTaxon; ++t) {
      const char* row = matrix.row(t);
      for (std::size_t c = 0; c < m; ++c) {
        const auto symbol = static_cast<unsigned char>(row[c]);
        codes[c] = codeByte[symbol];
        knowns[c] = knownByte[symbol];
      }
      Word* knownRow = known_.data() + (static_cast<std::size_t>(t - 1) * words_);
      Word* planeRow = plane_.data() + (static_cast<std::size_t>(t - 1) * planes_ * words_);
      for (std::size_t w = 0; w < words_; ++w) {
        Word knownBits = 0;
        std::array<Word, 8> planeBits{};
        for (std::size_t b = 0; b < kBytesPerWord; ++b) {
          const std::size_t at = w * kWordBits + b * kBytesPerWord;
          std::uint64_t codeBytes = 0;
          std::uint64_t knownBytes = 0;
          std::memcpy(&codeBytes, codes.data() + at, kBytesPerWord);
          std::memcpy(&knownBytes, knowns.data() + at, kBytesPerWord);
          if constexpr (std::endian::native == std::endian::big) {
            codeBytes = __builtin_bswap64(codeBytes);
            knownBytes = __builtin_bswap64(knownBytes);
          }
          knownBits |= gatherBit(knownBytes, 0) << (b * kBytesPerWord);
          for (std::size_t p = 0; p < planes_; ++p) {
            planeBits[p] |= gatherBit(codeBytes, p) << (b * kBytesPerWord);
          }
        }
        knownRow[w] = knownBits;
        const std::size_t inWord = std::min(kWordBits, m - w * kWordBits);
        const Word inMatrix = inWord == kWordBits ? ~Word{0} : (Word{1} << inWord) - 1;
        if (knownBits != inMatrix) hasMissing_[static_cast<std::size_t>(t)] = 1;
        for (std::size_t p = 0; p < planes_; ++p) planeRow[w * planes_ + p] = planeBits[p];
      }
      if (words_ != 0) {
        Word* firstRow = first_.data() + (static_cast<std::size_t>(t - 1) * (planes_ + 1));
        firstRow[0] = knownRow[0];
        for (std::size_t p = 0; p < planes_; ++p) firstRow[1 + p] = planeRow[p];
      }
    }
  };
  const unsigned blocks = std::max(1U, std::min<unsigned>(threads, static_cast<unsigned>(n)));
  std::vector<std::thread> workers;
  for (unsigned block = 1; block < blocks; ++block) {
    const int from = 1 + static_cast<int>(std::int64_t{n} * block / blocks);
    const int to = static_cast<int>(std::int64_t{n} * (block + 1) / blocks);
    try {
      workers.emplace_back(buildRows, from, to);
    } catch (const std::system_error&) {
      buildRows(from, to);  // no thread to be had: this one builds the block
    }
  }
  buildRows(1, static_cast<int>(std::int64_t{n} / blocks));
  for (std::thread& worker : workers) worker.join();

  // Taxa with the very same cells have the same planes; they share one row of containers.
  const std::size_t planeWords = planes_ * words_;
  std::unordered_map<std::uint64_t, std::vector<int>> byHash;
  for (int t = 1; t <= n; ++t) {
    const Word* mine = planes(t);
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
    for (std::size_t w = 0; w < planeWords; ++w) {
      hash = (hash ^ mine[w]) * 0xBF58476D1CE4E5B9ULL;
      hash ^= hash >> 31;
    }
    std::vector<int>& alike = byHash[hash];
    int same = t;
    for (const int other : alike) {
      if (std::equal(mine, mine + planeWords, planes(other))) {
        same = other;
        break;
      }
    }
    if (same == t) alike.push_back(t);
    sameCells_[static_cast<std::size_t>(t)] = same;
  }
}

PairEngine::~PairEngine() = default;

EquivalenceClass PairEngine::baseClass(int i, int j) const {
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* planesI = planes(i);
  const Word* planesJ = planes(j);
  Word missingInOtherOnly = 0;
  Word missingInIndexOnly = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    if ((knownI[w] & knownJ[w] & differ(planesI, planesJ, w)) != 0) {
      return EquivalenceClass::NotEquivalent;
    }
    missingInOtherOnly |= knownI[w] & ~knownJ[w];
    missingInIndexOnly |= knownJ[w] & ~knownI[w];
  }
  if (missingInIndexOnly != 0) {
    return missingInOtherOnly != 0 ? EquivalenceClass::D : EquivalenceClass::E;
  }
  if (missingInOtherOnly == 0 && !hasMissing_[static_cast<std::size_t>(i)]) {
    return EquivalenceClass::A;
  }
  return missingInOtherOnly != 0 ? EquivalenceClass::C : EquivalenceClass::B;
}

// Every k that contains `taxon`: known wherever it is known, with the same symbols. Cost: n
// first-word tests and a comparison of the rows that pass.
void PairEngine::buildContainers(int taxon, ContainerRow& row) const {
  // The row is made at full width, then cut to the words from its first taxon to its last.
  row.bits.assign(taxonWords_, 0);
  const Word* knownT = known(taxon);
  const Word* planesT = planes(taxon);
  for (int k = 1; k <= static_cast<int>(taxa_); ++k) {
    if (words_ != 0) {
      const Word* firstT = first(taxon);
      const Word* firstK = first(k);
      if ((firstT[0] & ~firstK[0]) != 0 || firstWordsConflict(firstT, firstK)) continue;
    }
    const Word* knownK = known(k);
    const Word* planesK = planes(k);
    bool contains = true;
    for (std::size_t w = 0; w < words_ && contains; ++w) {
      contains = (knownT[w] & ~knownK[w]) == 0 &&
                 (knownT[w] & knownK[w] & differ(planesT, planesK, w)) == 0;
    }
    if (contains) setBit(row.bits, k);
  }
  std::size_t firstWord = 0;
  while (firstWord < taxonWords_ && row.bits[firstWord] == 0) ++firstWord;
  std::size_t endWord = taxonWords_;
  while (endWord > firstWord && row.bits[endWord - 1] == 0) --endWord;
  row.bits.erase(row.bits.begin() + static_cast<std::ptrdiff_t>(endWord), row.bits.end());
  row.bits.erase(row.bits.begin(), row.bits.begin() + static_cast<std::ptrdiff_t>(firstWord));
  row.firstWord = firstWord;
  row.endWord = endWord;
}

const PairEngine::ContainerRow& PairEngine::containers(int taxon, RowWork& work) const {
  const auto at = static_cast<std::size_t>(sameCells_[static_cast<std::size_t>(taxon)]);
  bool madeHere = false;
  std::call_once(containersMade_[at], [&] {
    buildContainers(static_cast<int>(at), work.containers);
    madeHere = true;
    const std::size_t bytes = work.containers.bits.size() * sizeof(Word);
    if (containersHeld_.fetch_add(bytes, std::memory_order_relaxed) + bytes <= containerBudget_) {
      try {
        containers_[at] = work.containers;
        containersKept_[at] = 1;
        return;
      } catch (const std::bad_alloc&) {
        // Not kept after all: the row serves this use from the work space.
      }
    }
    containersHeld_.fetch_sub(bytes, std::memory_order_relaxed);
  });
  if (containersKept_[at] != 0) return containers_[at];
  if (!madeHere) buildContainers(static_cast<int>(at), work.containers);
  return work.containers;
}

void PairEngine::classifyRow(int i, RowWork& work, std::vector<RowPair>& pairs) const {
  pairs.clear();
  work.marked.clear();
  work.contained.assign(taxonWords_, 0);
  setBit(work.contained, i);
  const int n = static_cast<int>(taxa_);
  const Word* firstI = words_ != 0 ? first(i) : nullptr;
  for (int k = 1; k <= n; ++k) {
    if (k == i) continue;
    if (firstI != nullptr && firstWordsConflict(firstI, first(k))) continue;
    const EquivalenceClass equivalenceClass = baseClass(i, k);
    switch (equivalenceClass) {
      case EquivalenceClass::NotEquivalent:
        continue;
      case EquivalenceClass::B:
      case EquivalenceClass::C:
        work.marked.push_back(pairs.size());
        [[fallthrough]];
      case EquivalenceClass::A:
        setBit(work.contained, k);
        break;
      case EquivalenceClass::D:
      case EquivalenceClass::E:
        break;
    }
    pairs.push_back({k, {equivalenceClass, equivalenceClass == EquivalenceClass::A, false}});
  }
  if (work.marked.empty()) return;

  // Taxa with the same cells have the same containers, so their answer is worked out once.
  work.answeredFor.resize(taxa_ + 1, 0);
  work.answer.resize(taxa_ + 1, false);
  for (const std::size_t at : work.marked) {
    RowPair& entry = pairs[at];
    const int j = entry.taxon;
    const auto same = static_cast<std::size_t>(sameCells_[static_cast<std::size_t>(j)]);
    if (work.answeredFor[same] != i) {
      const ContainerRow& row = containers(j, work);
      bool subset = true;
      for (std::size_t w = row.firstWord; w < row.endWord && subset; ++w) {
        subset = (row.bits[w - row.firstWord] & ~work.contained[w]) == 0;
      }
      work.answeredFor[same] = i;
      work.answer[same] = subset;
    }
    entry.pair.sameNode = work.answer[same];
    entry.pair.noInformativeData = noInformativeDataTest(context_, j);
  }
}

PairCounts PairEngine::counts(int i, int j) const {
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* planesI = planes(i);
  const Word* planesJ = planes(j);
  int identicalKnown = 0;
  int conflicting = 0;
  int missingInOtherOnly = 0;
  int knownInEither = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    const Word differIJ = differ(planesI, planesJ, w);
    identicalKnown += std::popcount(knownI[w] & ~differIJ);
    conflicting += std::popcount(knownI[w] & knownJ[w] & differIJ);
    missingInOtherOnly += std::popcount(knownI[w] & ~knownJ[w]);
    knownInEither += std::popcount(knownI[w] | knownJ[w]);
  }
  const int m = context_.characterCount;
  PairCounts result;
  result.identicalKnown = static_cast<std::uint16_t>(identicalKnown);
  result.compatible = static_cast<std::uint16_t>(m - conflicting);
  result.missingInOtherOnly = static_cast<std::uint16_t>(missingInOtherOnly);
  result.missingInBoth = static_cast<std::uint16_t>(m - knownInEither);
  return result;
}

PairClassification PairEngine::classify(int i, int j) const {
  RowWork work;
  std::vector<RowPair> pairs;
  classifyRow(i, work, pairs);
  const auto found =
      std::lower_bound(pairs.begin(), pairs.end(), j,
                       [](const RowPair& pair, int taxon) { return pair.taxon < taxon; });
  if (found == pairs.end() || found->taxon != j) return PairClassification{};
  return found->pair;
}

}  // namespace qelta
