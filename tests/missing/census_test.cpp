// The census of missing entries, checked against a plain cell-by-cell count on random
// matrices, at the limits of the store, and for what each census zeroes.
#include "missing/census.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Feeds symbol matrices to the two censuses and compares what they leave in the context with a
// cell-by-cell recount and with totals worked out by hand. A test fills the context's matrix, runs
// takeOriginalCensus or takeRecodedCensus, then reads originalCensus or recodedCensus from that
// same context. Order matters between the two: the original census zeroes the recoded per-taxon
// counts and histogram, onto which the recoded census then adds. Taxa and characters are numbered
// from 1, so the counts are read from element 1 on.
class CensusTest : public ::testing::Test {
 protected:
  void fill(const std::vector<std::string>& rows) { testing::setRows(context, rows); }

  // Symbols drawn at random: "?" with the given chance, otherwise a state or another symbol.
  void fillRandomly(int taxa, int characters, double missingChance, std::mt19937& random) {
    static constexpr char kOthers[] = "012345-A*";
    std::bernoulli_distribution missing(missingChance);
    // Both bounds are inclusive and sizeof counts the closing null: ten bytes less 2 gives 8, the
    // index of the last of the nine symbols.
    std::uniform_int_distribution<std::size_t> other(0, sizeof kOthers - 2);
    std::vector<std::string> rows(static_cast<std::size_t>(taxa));
    for (auto& row : rows) {
      for (int j = 0; j < characters; ++j)
        row += missing(random) ? kMissing : kOthers[other(random)];
    }
    fill(rows);
  }

  // Declared before the reference below, because members are initialised in order of declaration
  // and the fixture must exist before its context is bound.
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
};

// Every field counted the slow, obvious way, the pairs tried one by one.
MissingCensus countDirectly(const AnalysisContext& context) {
  MissingCensus census;
  const int n = context.taxonCount;
  const int m = context.characterCount;
  // Has to come before the counting, which increments elements in place at indices up to n for
  // taxa and the histogram and up to m for characters.
  census.reset(n, m);
  const auto isMissing = [&](int taxon, int character) {
    return context.matrix.symbol(taxon, character) == kMissing;
  };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      if (!isMissing(i, j)) continue;
      ++census.totalMissing;
      ++census.missingPerTaxon[static_cast<std::size_t>(i)];
      ++census.missingPerCharacter[static_cast<std::size_t>(j)];
    }
  }
  // Runs after the whole pass over the cells, since a character's place in the histogram is its
  // final count. A count of 0 goes to charactersWithoutMissing, not to element 0 of the histogram.
  for (int j = 1; j <= m; ++j) {
    const auto x = census.missingPerCharacter[static_cast<std::size_t>(j)];
    if (x == 0) {
      ++census.charactersWithoutMissing;
    } else {
      ++census.charactersByMissingCount[x];
    }
  }
  // Starting k above i tries each pair of taxa once per character, n(n - 1)/2 x m comparisons in
  // all: 3 x 7 = 21 for three taxa and seven characters, none for a single taxon.
  for (int i = 1; i < n; ++i) {
    for (int k = i + 1; k <= n; ++k) {
      for (int j = 1; j <= m; ++j) {
        ++census.pairwiseComparisons;
        if (isMissing(i, j) || isMissing(k, j)) ++census.uninformativeComparisons;
      }
    }
  }
  return census;
}

// Passing false for withPairwise suits a recoded census, which keeps the pairwiseComparisons it
// finds, whereas countDirectly always fills that field in.
void expectSameCounts(const MissingCensus& actual, const MissingCensus& expected, int n, int m,
                      bool withPairwise) {
  EXPECT_EQ(actual.totalMissing, expected.totalMissing);
  EXPECT_EQ(actual.charactersWithoutMissing, expected.charactersWithoutMissing);
  EXPECT_EQ(actual.uninformativeComparisons, expected.uninformativeComparisons);
  if (withPairwise) {
    EXPECT_EQ(actual.pairwiseComparisons, expected.pairwiseComparisons);
  }
  for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
    EXPECT_EQ(actual.missingPerTaxon[i], expected.missingPerTaxon[i]) << "taxon " << i;
    EXPECT_EQ(actual.charactersByMissingCount[i], expected.charactersByMissingCount[i])
        << "k " << i;
  }
  for (std::size_t j = 1; j <= static_cast<std::size_t>(m); ++j) {
    EXPECT_EQ(actual.missingPerCharacter[j], expected.missingPerCharacter[j]) << "character " << j;
  }
}

void expectInvariants(const MissingCensus& census, int n, int m) {
  std::uint32_t byTaxon = 0;
  // Starts from the characters without "?", which the histogram leaves out, so that the sum
  // reaches m.
  std::uint32_t histogram = census.charactersWithoutMissing;
  std::uint32_t weighted = 0;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
    byTaxon += census.missingPerTaxon[i];
    histogram += census.charactersByMissingCount[i];
    weighted += static_cast<std::uint32_t>(i) * census.charactersByMissingCount[i];
  }
  std::uint32_t byCharacter = 0;
  for (std::size_t j = 1; j <= static_cast<std::size_t>(m); ++j) {
    byCharacter += census.missingPerCharacter[j];
  }
  EXPECT_EQ(byTaxon, census.totalMissing);
  EXPECT_EQ(byCharacter, census.totalMissing);
  EXPECT_EQ(histogram, static_cast<std::uint32_t>(m));
  EXPECT_EQ(weighted, census.totalMissing);
  EXPECT_EQ(census.charactersWithoutMissing == static_cast<std::uint32_t>(m),
            census.totalMissing == 0);
  EXPECT_LE(census.uninformativeComparisons, census.pairwiseComparisons);
}

struct Shape {
  int taxa;
  int characters;
  double missingChance;
};

TEST_F(CensusTest, RandomMatricesMatchADirectCount) {
  // Chances of 0 and 1 give matrices with no "?" and with nothing else. Sizes rise and fall within
  // one context, as from 37 x 151 to 99 x 1, so counts left over from an earlier matrix would
  // show.
  const Shape shapes[] = {{1, 1, 0.5},    {1, 600, 0.3},  {2, 1, 0.5},    {3, 7, 0.0},
                          {3, 7, 1.0},    {10, 76, 0.2},  {37, 151, 0.5}, {99, 1, 0.4},
                          {99, 600, 0.1}, {99, 600, 0.6}, {99, 600, 1.0}};
  // One seeded generator serves the shapes in turn, so adding or moving a shape changes the
  // matrices of those after it.
  std::mt19937 random(20240517);
  for (const auto& shape : shapes) {
    SCOPED_TRACE(::testing::Message()
                 << shape.taxa << " x " << shape.characters << " at " << shape.missingChance);
    fillRandomly(shape.taxa, shape.characters, shape.missingChance, random);
    takeOriginalCensus(context);
    const MissingCensus expected = countDirectly(context);
    expectSameCounts(context.originalCensus, expected, shape.taxa, shape.characters, true);
    expectInvariants(context.originalCensus, shape.taxa, shape.characters);
  }
}

TEST_F(CensusTest, FullMatrixAtTheLimitsCountsPastSixteenBits) {
  fill(std::vector<std::string>(99, std::string(600, kMissing)));
  takeOriginalCensus(context);
  const MissingCensus& census = context.originalCensus;
  EXPECT_EQ(census.totalMissing, 59400u);
  // 99 x 98 / 2 = 4851 pairs over 600 characters, far beyond the 65535 that sixteen bits hold.
  EXPECT_EQ(census.pairwiseComparisons, 2910600u);
  EXPECT_EQ(census.uninformativeComparisons, 2910600u);
  EXPECT_EQ(census.charactersByMissingCount[99], 600);
  EXPECT_EQ(census.missingPerTaxon[99], 600);
  EXPECT_EQ(census.missingPerCharacter[600], 99);
  EXPECT_EQ(census.charactersWithoutMissing, 0);
}

TEST_F(CensusTest, MatrixWithoutMissingEntries) {
  fill({"0123", "1022"});
  takeOriginalCensus(context);
  const MissingCensus& census = context.originalCensus;
  EXPECT_EQ(census.totalMissing, 0u);
  EXPECT_EQ(census.charactersWithoutMissing, 4);
  EXPECT_EQ(census.charactersByMissingCount[1], 0);
  EXPECT_EQ(census.charactersByMissingCount[2], 0);
  EXPECT_EQ(census.pairwiseComparisons, 4u);
  EXPECT_EQ(census.uninformativeComparisons, 0u);
}

TEST_F(CensusTest, OneTaxonHasNoComparisons) {
  fill({"????"});
  takeOriginalCensus(context);
  const MissingCensus& census = context.originalCensus;
  EXPECT_EQ(census.missingPerTaxon[1], 4);
  EXPECT_EQ(census.charactersByMissingCount[1], 4);
  EXPECT_EQ(census.pairwiseComparisons, 0u);
  EXPECT_EQ(census.uninformativeComparisons, 0u);
}

// Both taxa missing counts once: pairs 1-2, 1-3 and 2-3.
TEST_F(CensusTest, ComparisonWithTwoMissingEntriesCountsOnce) {
  fill({"?", "?", "0"});
  takeOriginalCensus(context);
  // Adding up the "?" of each pair instead would give 2 + 1 + 1 = 4.
  EXPECT_EQ(context.originalCensus.uninformativeComparisons, 3u);
  EXPECT_EQ(context.originalCensus.pairwiseComparisons, 3u);
}

TEST_F(CensusTest, OriginalCensusZeroesTheRecodedPerTaxonCountsAndHistogram) {
  fill({"0?1", "1??", "???"});
  // Four elements cover indices 0 to 3 for three taxa; a 7 left at 1 to 3 means the census did not
  // zero it.
  context.recodedCensus.missingPerTaxon.assign(4, 7);
  context.recodedCensus.charactersByMissingCount.assign(4, 7);
  takeOriginalCensus(context);
  for (std::size_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(context.recodedCensus.missingPerTaxon[k], 0) << k;
    EXPECT_EQ(context.recodedCensus.charactersByMissingCount[k], 0) << k;
  }
}

TEST_F(CensusTest, RecodedCensusCountsTheRecodedMatrixAndKeepsItsPairwiseCount) {
  std::mt19937 random(7);
  fillRandomly(40, 300, 0.2, random);
  takeOriginalCensus(context);
  // A copy, so that the last check can tell whether the recoded census touched the original one.
  const MissingCensus original = context.originalCensus;

  // What recoding does: more "?", never fewer.
  for (int i = 1; i <= 40; i += 3) context.matrix.setSymbol(i, 17, kMissing);
  for (int j = 1; j <= 300; ++j) context.matrix.setSymbol(5, j, kMissing);
  // An arbitrary mark: it survives only if the recoded census neither zeroes nor recounts this
  // field.
  context.recodedCensus.pairwiseComparisons = 12345;
  takeRecodedCensus(context);

  // The direct count reads the matrix as changed above. It can match per taxon only because
  // takeOriginalCensus ran first and left those recoded counts at 0.
  expectSameCounts(context.recodedCensus, countDirectly(context), 40, 300, false);
  EXPECT_EQ(context.recodedCensus.pairwiseComparisons, 12345u);
  EXPECT_EQ(context.recodedCensus.missingPerTaxon[5], 300);
  EXPECT_GT(context.recodedCensus.uninformativeComparisons, original.uninformativeComparisons);
  expectSameCounts(context.originalCensus, original, 40, 300, true);
}

// The per-taxon counts and the histogram are left to the original census to zero; the
// recoded census adds onto whatever they hold.
TEST_F(CensusTest, RecodedCensusZeroesOnlyItsTotalsAndCharacterCounts) {
  fill({"0?", "??"});
  MissingCensus& recoded = context.recodedCensus;
  // Sizes the vectors before marks are set in them; the later assignments would be lost if this
  // came after.
  recoded.reset(2, 2);
  recoded.totalMissing = 50;
  recoded.charactersWithoutMissing = 50;
  recoded.uninformativeComparisons = 50;
  recoded.missingPerCharacter.assign(3, 50);
  recoded.missingPerTaxon[1] = 10;
  recoded.charactersByMissingCount[2] = 10;
  takeRecodedCensus(context);
  EXPECT_EQ(recoded.totalMissing, 3u);
  EXPECT_EQ(recoded.charactersWithoutMissing, 0);
  EXPECT_EQ(recoded.uninformativeComparisons, 2u);
  EXPECT_EQ(recoded.missingPerCharacter[1], 1);
  EXPECT_EQ(recoded.missingPerCharacter[2], 2);
  // 10 was there and taxon 1 holds one "?", hence 11. The histogram does the same at k = 2, where
  // character 2 adds 1 to the 10.
  EXPECT_EQ(recoded.missingPerTaxon[1], 11);
  EXPECT_EQ(recoded.missingPerTaxon[2], 2);
  EXPECT_EQ(recoded.charactersByMissingCount[1], 1);
  EXPECT_EQ(recoded.charactersByMissingCount[2], 11);
}

}  // namespace
}  // namespace qelta
