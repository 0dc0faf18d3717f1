// The fast pair engine against a direct reading of the classification rules.
#include "equivalence/pair_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "equivalence/matrix_fixture.h"
#include "equivalence/printers.h"

namespace qelta {
namespace {

// The largest matrix of the fixed store of old.
constexpr int kLegacyTaxa = 99;
constexpr int kLegacyCharacters = 600;

using testing::MatrixFixture;

constexpr char kSymbols[] = "012345A-";

struct Shape {
  int maxTaxa;
  int maxCharacters;
  int matrices;
};

// Random matrices of near-duplicate taxa: copies of a few prototypes with "?" and a few other
// states sprinkled in, some exact copies and some taxa wholly "?", so that every class and mark
// turns up.
class NearDuplicates {
 public:
  explicit NearDuplicates(std::uint32_t seed) : random_(seed) {}

  std::vector<std::string> matrix(int maxTaxa, int maxCharacters) {
    const int n = pick(1, maxTaxa);
    const int m = pick(1, maxCharacters);
    const double missing = choose({0.0, 0.01, 0.05, 0.3});
    const double mutation = choose({0.0, 0.0, 0.002, 0.02});
    const int symbolCount = pick(2, 8);

    std::vector<std::string> prototypes(static_cast<std::size_t>(pick(1, 3)));
    for (std::string& prototype : prototypes) {
      for (int c = 0; c < m; ++c) prototype += symbol(symbolCount);
    }
    const double nested = choose({0.0, 0.1, 0.3});
    std::vector<std::string> rows;
    for (int t = 0; t < n; ++t) {
      if (!rows.empty() && chance(0.2)) {
        rows.push_back(rows[static_cast<std::size_t>(pick(0, t - 1))]);
        continue;
      }
      if (!rows.empty() && chance(nested)) {
        rows.push_back(withMoreMissing(rows[static_cast<std::size_t>(pick(0, t - 1))]));
        continue;
      }
      if (chance(0.05)) {
        rows.emplace_back(static_cast<std::size_t>(m), kMissing);
        continue;
      }
      std::string row =
          prototypes[static_cast<std::size_t>(pick(0, static_cast<int>(prototypes.size()) - 1))];
      for (char& cell : row) {
        if (chance(missing)) {
          cell = kMissing;
        } else if (chance(mutation)) {
          cell = symbol(symbolCount);
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  // A row nested in `row`: some of its known cells turned "?", as few as one or as many as all.
  std::string withMoreMissing(std::string row) {
    const double share = choose({0.0, 0.01, 0.1, 0.5});
    const std::size_t forced = static_cast<std::size_t>(pick(0, static_cast<int>(row.size()) - 1));
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c == forced || chance(share)) row[c] = kMissing;
    }
    return row;
  }

  // What a recoding might leave: whole columns and a few whole rows turned "?".
  std::vector<std::string> recoded(std::vector<std::string> rows) {
    for (std::size_t c = 0; c < rows[0].size(); ++c) {
      if (!chance(0.2)) continue;
      for (std::string& row : rows) row[c] = kMissing;
    }
    for (std::string& row : rows) {
      if (chance(0.05)) row.assign(row.size(), kMissing);
    }
    return rows;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double choose(std::initializer_list<double> values) {
    return values.begin()[pick(0, static_cast<int>(values.size()) - 1)];
  }
  char symbol(int symbolCount) { return kSymbols[pick(0, symbolCount - 1)]; }

  std::mt19937 random_;
};

// Which classes and marks the comparisons met: the classes, then B and C with and without
// each mark.
struct Seen {
  std::array<int, 6> classes{};
  std::array<int, 8> marks{};

  void add(const PairClassification& pair) {
    const int kind = static_cast<int>(pair.equivalenceClass);
    ++classes[static_cast<std::size_t>(kind)];
    if (kind == static_cast<int>(EquivalenceClass::B) ||
        kind == static_cast<int>(EquivalenceClass::C)) {
      const int base = kind == static_cast<int>(EquivalenceClass::B) ? 0 : 4;
      ++marks[static_cast<std::size_t>(base + (pair.sameNode ? 1 : 0))];
      ++marks[static_cast<std::size_t>(base + 2 + (pair.noInformativeData ? 1 : 0))];
    }
  }
};

// Compares every ordered pair; stops at the first difference so a fault shows once.
bool agreesCellByCell(const AnalysisContext& context, Seen& seen,
                      std::size_t containerBudget = PairEngine::kContainerBudget) {
  const PairEngine engine(context, 1, containerBudget);
  for (int i = 1; i <= context.taxonCount; ++i) {
    for (int j = 1; j <= context.taxonCount; ++j) {
      if (i == j) continue;
      SCOPED_TRACE("pair " + std::to_string(i) + ", " + std::to_string(j));
      const PairClassification expected = classifyPair(context, i, j);
      if (engine.counts(i, j) != countPair(context, i, j) || engine.classify(i, j) != expected) {
        EXPECT_EQ(engine.counts(i, j), countPair(context, i, j));
        EXPECT_EQ(engine.classify(i, j), expected);
        return false;
      }
      seen.add(expected);
    }
  }
  return true;
}

TEST(PairEngineTest, AgreesWithTheCellByCellRulesOnRandomMatrices) {
  const Shape shapes[] = {{6, 8, 400}, {20, 70, 60}, {99, 140, 4}, {99, 600, 2}};
  NearDuplicates generator(20240605);
  Seen seen;
  for (const Shape& shape : shapes) {
    for (int trial = 0; trial < shape.matrices; ++trial) {
      const std::vector<std::string> rows = generator.matrix(shape.maxTaxa, shape.maxCharacters);
      SCOPED_TRACE(std::to_string(rows.size()) + " x " + std::to_string(rows[0].size()) +
                   ", trial " + std::to_string(trial));
      MatrixFixture fixture(rows);
      ASSERT_TRUE(agreesCellByCell(fixture.context(), seen));
      fixture.recode(generator.recoded(rows));
      ASSERT_TRUE(agreesCellByCell(fixture.context(), seen));
    }
  }
  for (std::size_t kind = 0; kind < seen.classes.size(); ++kind) {
    EXPECT_GT(seen.classes[kind], 0) << "class " << kind;
  }
  for (std::size_t mark = 0; mark < seen.marks.size(); ++mark) {
    EXPECT_GT(seen.marks[mark], 0) << "mark " << mark;
  }
}

// Chains and fans of nested rows over a few prototypes, where the "*" mark turns on which third
// taxa contain the pair's other taxon and are contained in the index taxon.
TEST(PairEngineTest, AgreesWithTheCellByCellRulesOnNestedRows) {
  std::mt19937 random(77);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Seen seen;
  for (int trial = 0; trial < 300; ++trial) {
    const int m = pick(1, trial % 10 == 0 ? 200 : 12);
    const int symbols = pick(1, 3);
    std::vector<std::string> rows;
    for (int p = 0; p < 2; ++p) {
      std::string prototype;
      for (int c = 0; c < m; ++c) prototype += kSymbols[pick(0, symbols - 1)];
      rows.push_back(prototype);
    }
    for (int t = pick(1, 14); t > 0; --t) {
      std::string row = rows[static_cast<std::size_t>(pick(0, static_cast<int>(rows.size()) - 1))];
      for (char& cell : row) {
        if (pick(0, 3) == 0) cell = kMissing;
      }
      rows.push_back(row);
    }
    // Without their prototypes, rows sharing their "?" can keep the mark.
    if (trial % 2 == 1 && rows.size() > 3) rows.erase(rows.begin(), rows.begin() + 2);
    std::shuffle(rows.begin(), rows.end(), random);
    SCOPED_TRACE("trial " + std::to_string(trial));
    MatrixFixture fixture(rows);
    ASSERT_TRUE(agreesCellByCell(fixture.context(), seen));
    // With room for a row or two of containers, the rest are made for each use.
    ASSERT_TRUE(agreesCellByCell(fixture.context(), seen, 16));
  }
  const auto b = static_cast<std::size_t>(EquivalenceClass::B);
  const auto c = static_cast<std::size_t>(EquivalenceClass::C);
  EXPECT_GT(seen.classes[b], 0);
  EXPECT_GT(seen.classes[c], 0);
  for (const std::size_t mark : {0U, 1U, 4U, 5U}) EXPECT_GT(seen.marks[mark], 0) << "mark " << mark;
}

TEST(PairEngineTest, WholeMatrixAtTheLimits) {
  // 98 taxa identical but for one "?" each, spread over all ten words of a row, and one taxon
  // wholly "?".
  std::vector<std::string> rows(kLegacyTaxa, std::string(kLegacyCharacters, '3'));
  for (std::size_t t = 0; t < rows.size(); ++t) rows[t][t * 6 + 5] = kMissing;
  rows[98] = std::string(kLegacyCharacters, kMissing);
  MatrixFixture fixture(rows);
  Seen seen;
  EXPECT_TRUE(agreesCellByCell(fixture.context(), seen));
  EXPECT_EQ(seen.classes[static_cast<std::size_t>(EquivalenceClass::D)], 98 * 97);
  EXPECT_EQ(seen.classes[static_cast<std::size_t>(EquivalenceClass::C)], 98);
  EXPECT_EQ(seen.classes[static_cast<std::size_t>(EquivalenceClass::E)], 98);
}

// A third taxon that differs from the index taxon in many words, only one of them shared by the
// pair: it disagrees with the pair there, so its state of its own cannot remove the mark.
TEST(PairEngineTest, ThirdTaxaDifferingInManyWordsAreReadFromTheFirstWordNotListed) {
  const auto word = [](int w) { return std::string::size_type(64 * w); };
  std::string index(512, '0');
  std::string pair = index;
  for (const int w : {0, 1, 2, 3, 5, 7}) pair.replace(word(w), 64, 64, kMissing);
  std::string third = index;
  // "?" where the index is known, in five words: the fifth, word 4, is shared by the pair, so
  // the third taxon disagrees with the pair there; its state of its own lies in word 5.
  for (const int w : {0, 1, 2, 3, 4}) third.replace(word(w), 64, 64, kMissing);
  third[word(5) + 10] = '1';
  MatrixFixture fixture({index, pair, third});
  const PairEngine engine(fixture.context());
  const PairClassification expected = classifyPair(fixture.context(), 1, 2);
  EXPECT_TRUE(expected.sameNode);
  EXPECT_EQ(engine.classify(1, 2), expected);
  Seen seen;
  EXPECT_TRUE(agreesCellByCell(fixture.context(), seen));
}

}  // namespace
}  // namespace qelta
