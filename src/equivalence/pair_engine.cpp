// Word-wide pair comparison.
#include "equivalence/pair_engine.h"

#include <algorithm>
#include <array>
#include <bit>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::size_t kWordBits = 64;
// Enough bit planes to tell all 256 byte values apart.
constexpr std::size_t kMaxPlanes = 8;

}  // namespace

PairEngine::PairEngine(const AnalysisContext& context)
    : context_(context),
      taxa_(context.taxonCount),
      words_((context.characterCount + kWordBits - 1) / kWordBits),
      known_(taxa_ * words_),
      hasMissing_(taxa_ + 1, false),
      shared_(words_) {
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
  planes_ = symbols > 1
                ? static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(symbols - 1)))
                : 0;

  plane_.assign(taxa_ * planes_ * words_, 0);
  for (int t = 1; t <= n; ++t) {
    const char* row = matrix.row(t);
    Word* knownRow = known_.data() + (static_cast<std::size_t>(t - 1) * words_);
    Word* planeRow = plane_.data() + (static_cast<std::size_t>(t - 1) * planes_ * words_);
    for (std::size_t w = 0; w < words_; ++w) {
      const std::size_t first = w * kWordBits;
      const std::size_t last = std::min(first + kWordBits, static_cast<std::size_t>(m));
      Word knownBits = 0;
      std::array<Word, kMaxPlanes> planeBits{};
      for (std::size_t c = first; c < last; ++c) {
        const std::size_t bit = c - first;
        knownBits |= Word{row[c] != kMissing} << bit;
        const auto value = static_cast<Word>(code[static_cast<unsigned char>(row[c])]);
        for (std::size_t p = 0; p < planes_; ++p) planeBits[p] |= ((value >> p) & 1U) << bit;
      }
      knownRow[w] = knownBits;
      const Word inMatrix = last - first == kWordBits ? ~Word{0} : (Word{1} << (last - first)) - 1;
      if (knownBits != inMatrix) hasMissing_[static_cast<std::size_t>(t)] = true;
      for (std::size_t p = 0; p < planes_; ++p) planeRow[w * planes_ + p] = planeBits[p];
    }
  }
}

// The class of (i, j) without its marks; a conflict ends the pair at once. j dissents from i
// when it conflicts with i or is known where i is "?".
EquivalenceClass PairEngine::baseClass(int i, int j, bool& dissents) const {
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* planesI = planes(i);
  const Word* planesJ = planes(j);
  Word missingInOtherOnly = 0;
  Word missingInIndexOnly = 0;
  for (std::size_t w = 0; w < words_; ++w) {
    if ((knownI[w] & knownJ[w] & differ(planesI, planesJ, w)) != 0) {
      dissents = true;
      return EquivalenceClass::NotEquivalent;
    }
    missingInOtherOnly |= knownI[w] & ~knownJ[w];
    missingInIndexOnly |= knownJ[w] & ~knownI[w];
  }
  dissents = missingInIndexOnly != 0;
  if (missingInIndexOnly != 0) {
    return missingInOtherOnly != 0 ? EquivalenceClass::D : EquivalenceClass::E;
  }
  if (missingInOtherOnly == 0 && !hasMissing_[static_cast<std::size_t>(i)]) {
    return EquivalenceClass::A;
  }
  return missingInOtherOnly != 0 ? EquivalenceClass::C : EquivalenceClass::B;
}

// Every pair of i classified, its dissenters gathered on the way. Cost: at most n x w x p word
// operations per index taxon (w words, p bit planes), a conflict ending a pair early.
void PairEngine::prepareIndex(int i) const {
  if (preparedIndex_ == i) return;
  preparedIndex_ = i;
  classes_.assign(taxa_ + 1, EquivalenceClass::NotEquivalent);
  dissenters_.clear();
  for (int k = 1; k <= static_cast<int>(taxa_); ++k) {
    if (k == i) continue;
    bool dissents = false;
    classes_[static_cast<std::size_t>(k)] = baseClass(i, k, dissents);
    if (dissents) dissenters_.push_back(Dissenter{k});
  }
}

// The first words in which the dissenter differs from i, and where differences beyond them may
// lie; a dissenter whose differences are few is read to its end once.
void PairEngine::findDifferences(int i, Dissenter& dissenter) const {
  dissenter.found = true;
  dissenter.resumeAt = static_cast<std::uint32_t>(words_);
  const Word* planesI = planes(i);
  const Word* planesK = planes(dissenter.taxon);
  for (std::size_t w = 0; w < words_; ++w) {
    const Word bits = differ(planesI, planesK, w);
    if (bits == 0) continue;
    if (dissenter.listed == kListedWords) {
      dissenter.resumeAt = static_cast<std::uint32_t>(w);
      return;
    }
    dissenter.at[dissenter.listed] = static_cast<std::uint32_t>(w);
    dissenter.bits[dissenter.listed] = bits;
    ++dissenter.listed;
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

// A third taxon that differs from i at none of the pair's shared known states agrees with the
// pair; if it is also a dissenter of i, the mark is lost. Each dissenter is first tried at the
// words listed for it, and read further only when those hold no shared state and it differs
// from i beyond them.
// Cost of the worst case: every one of up to n dissenters of i read to the last word, that is
// n x w x p word operations for the pair and n^3 x w x p for a table of B and C pairs only. It
// takes dissenters that differ from i in more than four words, all but the last of those words
// lying where j holds "?"; see the README for its time at 1,000 x 2,000.
bool PairEngine::sameNode(int i, int j) const {
  prepareIndex(i);
  const Word* knownI = known(i);
  const Word* knownJ = known(j);
  const Word* planesI = planes(i);
  const Word* planesJ = planes(j);
  for (std::size_t w = 0; w < words_; ++w) {
    shared_[w] = knownI[w] & knownJ[w] & ~differ(planesI, planesJ, w);
  }
  for (Dissenter& dissenter : dissenters_) {
    if (dissenter.taxon == j) continue;
    if (!dissenter.found) findDifferences(i, dissenter);
    bool disagrees = false;
    for (std::uint32_t listed = 0; listed < dissenter.listed && !disagrees; ++listed) {
      disagrees = (shared_[dissenter.at[listed]] & dissenter.bits[listed]) != 0;
    }
    const Word* planesK = planes(dissenter.taxon);
    for (std::size_t w = dissenter.resumeAt; w < words_ && !disagrees; ++w) {
      disagrees = (shared_[w] & differ(planesI, planesK, w)) != 0;
    }
    if (!disagrees) return false;
  }
  return true;
}

PairClassification PairEngine::classify(int i, int j) const {
  prepareIndex(i);
  PairClassification result;
  result.equivalenceClass = classes_[static_cast<std::size_t>(j)];
  if (result.equivalenceClass == EquivalenceClass::A) {
    result.sameNode = true;
  } else if (result.equivalenceClass == EquivalenceClass::B ||
             result.equivalenceClass == EquivalenceClass::C) {
    result.sameNode = sameNode(i, j);
    result.noInformativeData = noInformativeDataTest(context_, j);
  }
  return result;
}

}  // namespace qelta
