// Pairwise equivalence classification, cell by cell.
#include "equivalence/classification.h"

#include "matrix/analysis_context.h"

namespace qelta {

PairCounts countPair(const AnalysisContext& context, int i, int j) {
  const CharacterMatrix& matrix = context.matrix;
  PairCounts counts;
  for (int c = 1; c <= context.characterCount; ++c) {
    const char a = matrix.symbol(i, c);
    const char b = matrix.symbol(j, c);
    const bool aKnown = a != kMissing;
    const bool bKnown = b != kMissing;
    if (a == b && aKnown) ++counts.identicalKnown;
    if (a == b || !aKnown || !bKnown) ++counts.compatible;
    if (aKnown && !bKnown) ++counts.missingInOtherOnly;
    if (!aKnown && !bKnown) ++counts.missingInBoth;
  }
  return counts;
}

// A single conflict leaves `compatible` below the character count and rules the pair out. With no
// characters at all, both counts equal zero and the class is A.
EquivalenceClass equivalenceClassOf(const PairCounts& counts, int characterCount) {
  if (counts.compatible != characterCount) return EquivalenceClass::NotEquivalent;
  if (counts.identicalKnown == characterCount) return EquivalenceClass::A;
  const int unshared = counts.compatible - counts.identicalKnown;
  if (unshared == counts.missingInBoth + counts.missingInOtherOnly) {
    return unshared == counts.missingInBoth ? EquivalenceClass::B : EquivalenceClass::C;
  }
  return counts.missingInOtherOnly != 0 ? EquivalenceClass::D : EquivalenceClass::E;
}

bool sameNodeTest(const AnalysisContext& context, int i, int j) {
  const CharacterMatrix& matrix = context.matrix;
  const int m = context.characterCount;
  for (int k = 1; k <= context.taxonCount; ++k) {
    if (k == i || k == j) continue;
    bool agrees = true;
    for (int c = 1; c <= m && agrees; ++c) {
      const char shared = matrix.symbol(i, c);
      // A "?" in k differs from the shared state too. If i and j share no known state, every k
      // agrees.
      if (shared != kMissing && shared == matrix.symbol(j, c) && matrix.symbol(k, c) != shared) {
        agrees = false;
      }
    }
    if (!agrees) continue;
    for (int c = 1; c <= m; ++c) {
      const char third = matrix.symbol(k, c);
      if (third != kMissing && matrix.symbol(i, c) != third) return false;
    }
  }
  return true;
}

bool noInformativeDataTest(const AnalysisContext& context, int j) {
  const std::uint32_t m = context.characterCount;
  return context.recodedCensus.missingPerTaxon[static_cast<std::size_t>(j)] == m ||
         context.originalCensus.missingPerTaxon[static_cast<std::size_t>(j)] == m;
}

PairClassification classifyPair(const AnalysisContext& context, int i, int j) {
  PairClassification result;
  result.equivalenceClass = equivalenceClassOf(countPair(context, i, j), context.characterCount);
  if (result.equivalenceClass == EquivalenceClass::A) {
    // No test is needed: i has no "?" here, so a third taxon agreeing on every shared state equals
    // i throughout.
    result.sameNode = true;
  } else if (result.equivalenceClass == EquivalenceClass::B ||
             result.equivalenceClass == EquivalenceClass::C) {
    // The order of i and j matters, as third taxa are held against i's cells only.
    result.sameNode = sameNodeTest(context, i, j);
    result.noInformativeData = noInformativeDataTest(context, j);
  }
  return result;
}

}  // namespace qelta
