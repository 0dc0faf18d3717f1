// Pairwise equivalence: whether taxon j is a potential taxonomic equivalent of index taxon i,
// its class A to E, and its "*" (same node) and "!" (no informative data) marks.
#pragma once

namespace qelta {

struct AnalysisContext;

enum class EquivalenceClass { NotEquivalent, A, B, C, D, E };

struct PairClassification {
  EquivalenceClass equivalenceClass = EquivalenceClass::NotEquivalent;
  bool sameNode = false;
  bool noInformativeData = false;
};

PairClassification classifyPair(const AnalysisContext& context, int i, int j);

}  // namespace qelta
