// Word-wide pair comparison.
#include "equivalence/pair_engine.h"

#include <algorithm>
#include <array>
#include <bit>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::size_t kWordBits = 64;
constexpr std::size_t kMaxWords = (std::size_t{kMaxCharacters} + kWordBits - 1) / kWordBits;
// Enough bit planes to tell all 256 byte values apart.
constexpr std::size_t kMaxPlanes = 8;

}  // namespace

PairEngine::PairEngine(const AnalysisContext& context)
    : context_(context),
      taxa_(context.taxonCount),
      words_((context.characterCount + kWordBits - 1) / kWordBits),
      known_(taxa_ * words_),
      differ_(taxa_ * taxa_ * words_),
      hasMissing_(taxa_ + 1, false),
      dissenters_(taxa_ + 1) {
  const CharacterMatrix& matrix = context.matrix;
  const int n = context.taxonCount;
  const int m = context.characterCount;

  // Codes 0, 1, 2, ... in order of first appearance; equal codes mean equal symbols.
  std::array<int, 256> code;
  code.fill(-1);
  int symbols = 0;
  for (int t = 1; t <= n; ++t) {
    const char* row = matrix.row(t);
    for (int c = 0; c < m; ++c) {
      int& slot = code[static_cast<unsigned char>(row[c])];
      if (slot < 0) slot = symbols++;
    }
  }
  const std::size_t planes =
      symbols > 1 ? static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(symbols - 1)))
                  : 0;

  std::vector<Word> plane(taxa_ * planes * words_);
  for (int t = 1; t <= n; ++t) {
    const char* row = matrix.row(t);
    Word* knownRow = known_.data() + (static_cast<std::size_t>(t - 1) * words_);
    Word* planeRow = plane.data() + (static_cast<std::size_t>(t - 1) * planes * words_);
    for (std::size_t w = 0; w < words_; ++w) {
      const std::size_t first = w * kWordBits;
      const std::size_t last = std::min(first + kWordBits, static_cast<std::size_t>(m));
      Word knownBits = 0;
      std::array<Word, kMaxPlanes> planeBits{};
      for (std::size_t c = first; c < last; ++c) {
        const std::size_t bit = c - first;
        knownBits |= Word{row[c] != kMissing} << bit;
        const auto value = static_cast<Word>(code[static_cast<unsigned char>(row[c])]);
        for (std::size_t p = 0; p < planes; ++p) planeBits[p] |= ((value >> p) & 1U) << bit;
      }
      knownRow[w] = knownBits;
      const Word inMatrix = last - first == kWordBits ? ~Word{0} : (Word{1} << (last - first)) - 1;
      if (knownBits != inMatrix) hasMissing_[static_cast<std::size_t>(t)] = true;
      for (std::size_t p = 0; p < planes; ++p) planeRow[p * words_ + w] = planeBits[p];
    }
  }

  for (int i = 1; i <= n; ++i) {
    const Word* planeI = plane.data() + (static_cast<std::size_t>(i - 1) * planes * words_);
    for (int k = i + 1; k <= n; ++k) {
      const Word* planeK = plane.data() + (static_cast<std::size_t>(k - 1) * planes * words_);
      Word* forward =
          differ_.data() +
          ((static_cast<std::size_t>(i - 1) * taxa_ + static_cast<std::size_t>(k - 1)) * words_);
      Word* backward =
          differ_.data() +
          ((static_cast<std::size_t>(k - 1) * taxa_ + static_cast<std::size_t>(i - 1)) * words_);
      for (std::size_t w = 0; w < words_; ++w) {
        Word bits = 0;
        for (std::size_t p = 0; p < planes; ++p) {
          bits |= planeI[p * words_ + w] ^ planeK[p * words_ + w];
        }
        forward[w] = bits;
        backward[w] = bits;
      }
    }
  }

  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) {
      const Word* knownK = known(k);
      const Word* differIK = differ(i, k);
      for (std::size_t w = 0; w < words_; ++w) {
        if ((knownK[w] & differIK[w]) != 0) {
          dissenters_[static_cast<std::size_t>(i)].push_back(k);
          break;
        }
      }
    }
  }
}

PairCounts PairEngine::counts(int i, int j) const {
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* differIJ = differ(i, j);
  int identicalKnown = 0;
  int conflicting = 0;
  int missingInOtherOnly = 0;
  int knownInEither = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    identicalKnown += std::popcount(knownI[w] & ~differIJ[w]);
    conflicting += std::popcount(knownI[w] & knownJ[w] & differIJ[w]);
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

bool PairEngine::sameNode(int i, int j) const {
  std::array<Word, kMaxWords> shared;
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* differIJ = differ(i, j);
  for (std::size_t w = 0; w < words_; ++w) shared[w] = knownI[w] & knownJ[w] & ~differIJ[w];

  // A third taxon that differs from i at none of the pair's shared known states agrees with the
  // pair; if it is also a dissenter of i, the mark is lost.
  for (const int k : dissenters_[static_cast<std::size_t>(i)]) {
    if (k == j) continue;
    const Word* differIK = differ(i, k);
    bool agrees = true;
    for (std::size_t w = 0; w < words_ && agrees; ++w) agrees = (shared[w] & differIK[w]) == 0;
    if (agrees) return false;
  }
  return true;
}

PairClassification PairEngine::classify(int i, int j) const {
  // The class needs only whether each kind of character occurs, not how many there are, so no
  // counting: a conflict ends the pair at once.
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* differIJ = differ(i, j);
  Word missingInOtherOnly = 0;
  Word missingInIndexOnly = 0;
  PairClassification result;
  for (std::size_t w = 0; w < words_; ++w) {
    if ((knownI[w] & knownJ[w] & differIJ[w]) != 0) return result;
    missingInOtherOnly |= knownI[w] & ~knownJ[w];
    missingInIndexOnly |= knownJ[w] & ~knownI[w];
  }
  if (missingInIndexOnly != 0) {
    result.equivalenceClass = missingInOtherOnly != 0 ? EquivalenceClass::D : EquivalenceClass::E;
    return result;
  }
  if (missingInOtherOnly == 0 && !hasMissing_[static_cast<std::size_t>(i)]) {
    result.equivalenceClass = EquivalenceClass::A;
    result.sameNode = true;
    return result;
  }
  result.equivalenceClass = missingInOtherOnly != 0 ? EquivalenceClass::C : EquivalenceClass::B;
  result.sameNode = sameNode(i, j);
  result.noInformativeData = noInformativeDataTest(context_, j);
  return result;
}

}  // namespace qelta
