// Pairwise classification: the classes A to E, their symmetry, and the "*" and "!" marks.
#include "equivalence/classification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equivalence/matrix_fixture.h"
#include "equivalence/printers.h"

namespace qelta {
namespace {

using testing::MatrixFixture;
using enum EquivalenceClass;

// The counts describe the index-first order only. The reverse order is checked by its class alone:
// C and E change places, the other classes stay as they are.
struct ClassCase {
  const char* index;
  const char* other;
  PairCounts counts;
  EquivalenceClass forward;
  EquivalenceClass backward;  // the class of the pair taken the other way round
};

TEST(ClassificationTest, CountsAndClassesBothWays) {
  const ClassCase cases[] = {
      {"01101", "01101", {5, 5, 0, 0}, A, A},
      {"01?01", "01?01", {4, 5, 0, 1}, B, B},
      {"01101", "01?01", {4, 5, 1, 0}, C, E},
      {"01?01", "0?101", {3, 5, 1, 0}, D, D},
      {"01?01", "01101", {4, 5, 0, 0}, E, C},
      {"01101", "01100", {4, 4, 0, 0}, NotEquivalent, NotEquivalent},
      {"0?1?1", "0?1?1", {3, 5, 0, 2}, B, B},
      {"?????", "?????", {0, 5, 0, 5}, B, B},
      {"01101", "?????", {0, 5, 5, 0}, C, E},
      {"0-A?1", "0-A01", {4, 5, 0, 0}, E, C},
      {"0-A01", "0-B01", {4, 4, 0, 0}, NotEquivalent, NotEquivalent},
      {"0??01", "1????", {0, 4, 2, 2}, NotEquivalent, NotEquivalent},
  };
  for (const ClassCase& test : cases) {
    SCOPED_TRACE(std::string(test.index) + " / " + test.other);
    MatrixFixture fixture({test.index, test.other});
    const AnalysisContext& context = fixture.context();
    EXPECT_EQ(countPair(context, 1, 2), test.counts);
    // Deriving the class from the expected counts, with 5 characters in each of these rows, tells
    // a wrong decision from a wrong count.
    EXPECT_EQ(equivalenceClassOf(test.counts, 5), test.forward);
    EXPECT_EQ(classifyPair(context, 1, 2).equivalenceClass, test.forward);
    EXPECT_EQ(classifyPair(context, 2, 1).equivalenceClass, test.backward);
  }
}

TEST(ClassificationTest, MarksFollowTheClass) {
  MatrixFixture fixture({"01101", "01101", "01?01", "0?101", "01100"});
  const AnalysisContext& context = fixture.context();
  // Taxa 1 and 2 share a known state in every character, so a third taxon either repeats them or
  // fails to agree, and none can remove the same-node mark.
  EXPECT_EQ(classifyPair(context, 1, 2), (PairClassification{A, true, false}));
  EXPECT_EQ(classifyPair(context, 3, 4), (PairClassification{D, false, false}));
  EXPECT_EQ(classifyPair(context, 3, 1), (PairClassification{E, false, false}));
  EXPECT_EQ(classifyPair(context, 1, 5), (PairClassification{NotEquivalent, false, false}));
}

struct SameNodeCase {
  const char* what;
  std::vector<std::string> rows;  // taxa 1 and 2 are the pair, the rest third taxa
  EquivalenceClass pairClass;
  bool sameNode;
};

TEST(ClassificationTest, SameNodeMarkAgainstThirdTaxa) {
  // A third taxon removes the mark when it holds every known state the pair shares and also has a
  // known state that the index lacks. With the pair "01101" and "01?01", "01001" does so through
  // its third character. "?1001" and "11001" have that same 0 but miss the shared 0 in front, so
  // the mark stays.
  const SameNodeCase cases[] = {
      {"no third taxon", {"01101", "01?01"}, C, true},
      {"third taxon identical to the index", {"01101", "01?01", "01101"}, C, true},
      {"third taxon holding the index's states or ?", {"01101", "01?01", "0??01"}, C, true},
      {"? where the pair shares a known state", {"01101", "01?01", "?1001"}, C, true},
      {"a different shared state", {"01101", "01?01", "11001"}, C, true},
      {"agrees, known where the index holds ?", {"01?01", "01?01", "01101"}, B, false},
      {"agrees, another state where j holds ?", {"01101", "01?01", "01001"}, C, false},
      {"one of two third taxa removes it", {"01?01", "01?01", "?1?01", "01001"}, B, false},
      {"agreeing ones pass, dissenting one disagrees",
       {"01?01", "01?01", "01?0?", "11101"},
       B,
       true},
  };
  for (const SameNodeCase& test : cases) {
    SCOPED_TRACE(test.what);
    MatrixFixture fixture(test.rows);
    const AnalysisContext& context = fixture.context();
    EXPECT_EQ(classifyPair(context, 1, 2).equivalenceClass, test.pairClass);
    EXPECT_EQ(sameNodeTest(context, 1, 2), test.sameNode);
    EXPECT_EQ(classifyPair(context, 1, 2).sameNode, test.sameNode);
  }
}

TEST(ClassificationTest, NoDataMarkBeforeRecoding) {
  // Taxon 3 is all "?" as read; taxon 4 only becomes so through the recoding.
  MatrixFixture fixture({"01101", "0110?", "?????", "????1"});
  const AnalysisContext& context = fixture.context();
  // The last flag is about the second taxon of the call, not the index: taxon 3 sets it here and
  // in the (4, 3) call, but not as the index of (3, 4).
  EXPECT_EQ(classifyPair(context, 1, 3), (PairClassification{C, true, true}));
  EXPECT_EQ(classifyPair(context, 1, 4), (PairClassification{C, true, false}));
  EXPECT_EQ(classifyPair(context, 3, 4), (PairClassification{E, false, false}));
  EXPECT_EQ(classifyPair(context, 4, 3), (PairClassification{C, false, true}));
  EXPECT_TRUE(noInformativeDataTest(context, 3));
  EXPECT_FALSE(noInformativeDataTest(context, 4));
}

TEST(ClassificationTest, NoDataMarkAfterRecoding) {
  MatrixFixture fixture({"01101", "0110?", "?????", "????1"});
  fixture.recode({"01101", "0110?", "?????", "?????"});
  const AnalysisContext& context = fixture.context();
  EXPECT_EQ(classifyPair(context, 1, 3), (PairClassification{C, true, true}));
  EXPECT_EQ(classifyPair(context, 1, 4), (PairClassification{C, true, true}));
  // Both all "?": taxon 1 agrees with the pair, having no shared known state to contradict,
  // and is known where they hold "?".
  EXPECT_EQ(classifyPair(context, 3, 4), (PairClassification{B, false, true}));
  EXPECT_EQ(classifyPair(context, 4, 3), (PairClassification{B, false, true}));
  EXPECT_FALSE(noInformativeDataTest(context, 2));
}

TEST(ClassificationTest, NoDataMarkReadsTheOriginalCensusWhenTheRecodedOneDoesNotSayAll) {
  MatrixFixture fixture({"01101", "?????"});
  // The census is indexed by taxon number from 1, so this is the second row. Its recoded count of
  // 3 falls short of 5, which leaves the original count of 5 to decide.
  fixture.context().recodedCensus.missingPerTaxon[2] = 3;
  EXPECT_TRUE(noInformativeDataTest(fixture.context(), 2));
}

}  // namespace
}  // namespace qelta
