// Pairwise equivalence: whether taxon j is a potential taxonomic equivalent of index taxon i,
// its class A to E, and its "*" (same node) and "!" (no informative data) marks.
//
// These operations compare the cells one by one and are the rules as they read; the table
// classifies its pairs through PairEngine (pair_engine.h), which gives the same answers with
// word-wide operations.
#pragma once

#include <cstdint>

namespace qelta {

struct AnalysisContext;

enum class EquivalenceClass { NotEquivalent, A, B, C, D, E };

// The comparison of index taxon i with taxon j, in characters.
struct PairCounts {
  std::uint16_t identicalKnown = 0;      // equal, and not "?"
  std::uint16_t compatible = 0;          // equal, or "?" in either
  std::uint16_t missingInOtherOnly = 0;  // "?" in j, known in i
  std::uint16_t missingInBoth = 0;       // "?" in both

  friend bool operator==(const PairCounts&, const PairCounts&) = default;
};

struct PairClassification {
  EquivalenceClass equivalenceClass = EquivalenceClass::NotEquivalent;
  bool sameNode = false;
  bool noInformativeData = false;

  friend bool operator==(const PairClassification&, const PairClassification&) = default;
};

// Taxa are numbered 1..n of the context's matrix; every operation reads characters 1..m.
PairCounts countPair(const AnalysisContext& context, int i, int j);
EquivalenceClass equivalenceClassOf(const PairCounts& counts, int characterCount);
// True when no third taxon that agrees with i and j on their shared known states holds a known
// state where i holds "?" or another state.
bool sameNodeTest(const AnalysisContext& context, int i, int j);
// True when every cell of j is "?" by either census.
bool noInformativeDataTest(const AnalysisContext& context, int j);
PairClassification classifyPair(const AnalysisContext& context, int i, int j);

}  // namespace qelta
