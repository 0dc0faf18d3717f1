// Tally of one character's states and their renumbering to be consecutive from "0".
#include "recode/state_tally.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "recode/recode_fixture.h"

namespace qelta {
namespace {

using testing::Column;
using testing::RecodeFixture;

using Counts = std::array<std::uint32_t, kStateCount>;

struct TallyCase {
  const char* cells;
  Counts counts;
  int distinct;
  int shared;
};

TEST(StateTallyTest, CountsOnlyStateSymbols) {
  const TallyCase cases[] = {
      {"????", {0, 0, 0, 0, 0, 0}, 0, 0},          // nothing but missing entries
      {"a-?x", {0, 0, 0, 0, 0, 0}, 0, 0},          // other symbols count for no state
      {"3333", {0, 0, 0, 4, 0, 0}, 1, 1},          // one state for every taxon
      {"4", {0, 0, 0, 0, 1, 0}, 1, 0},             // a single taxon
      {"01?2x2", {1, 1, 2, 0, 0, 0}, 3, 1},        //
      {"5544332211006", {2, 2, 2, 2, 2, 2}, 6, 6}  // "6" is no state
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.cells);
    RecodeFixture fixture({{c.cells}});
    AnalysisContext& context = fixture.context();
    tallyStates(context, 1);
    EXPECT_EQ(context.tally.stateCounts, c.counts);
    EXPECT_EQ(context.tally.distinctStates, c.distinct);
    EXPECT_EQ(context.tally.sharedStates, c.shared);
    EXPECT_EQ(fixture.column(1), c.cells);
  }
}

// One pass along the rows gives every column the tally of its own walk down the column.
TEST(StateTallyTest, TheTalliesOfAllColumnsAtOnceAreThoseOfEachColumn) {
  const std::vector<Column> columns = {{"????"}, {"a-?x"}, {"3333"}, {"01?2"},
                                       {"5544"}, {"0?6?"}, {"1021"}, {"5A5a"}};
  RecodeFixture fixture(columns);
  AnalysisContext& context = fixture.context();
  const ColumnTallies tallies(context);
  for (int character = 1; character <= static_cast<int>(columns.size()); ++character) {
    SCOPED_TRACE(character);
    tallyStates(context, character);
    const StateTally all = tallies.of(character);
    EXPECT_EQ(all.stateCounts, context.tally.stateCounts);
    EXPECT_EQ(all.distinctStates, context.tally.distinctStates);
    EXPECT_EQ(all.sharedStates, context.tally.sharedStates);
  }
}

TEST(StateTallyTest, DerivingReplacesStaleCounts) {
  StateTally tally;
  tally.stateCounts = {0, 3, 1, 0, 0, 0};
  tally.distinctStates = 5;
  tally.sharedStates = 4;
  deriveStateCounts(tally);
  EXPECT_EQ(tally.distinctStates, 2);
  EXPECT_EQ(tally.sharedStates, 1);
}

struct Move {
  int source;
  int target;
};

struct RenumberCase {
  const char* before;
  std::vector<Move> moves;  // in the order they are made
  const char* after;
};

// Each case column sits between two copies of itself, which must stay as they were.
TEST(StateTallyTest, RenumbersPresentStatesInAscendingOrder) {
  const RenumberCase cases[] = {
      {"335?5-3", {{3, 0}, {5, 1}}, "001?1-0"},
      {"04224?4", {{2, 1}, {4, 2}}, "02112?2"},
      {"1225?55", {{1, 0}, {2, 1}, {5, 2}}, "0112?22"},
      {"50122?1", {{5, 3}}, "30122?1"},
      {"012355x", {{5, 4}}, "012344x"},
      {"54321?12", {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}, "43210?01"},
      {"0122?", {}, "0122?"},      // already consecutive from "0"
      {"0123455", {}, "0123455"},  // all six states
      {"55?", {}, "55?"},          // one state: nothing to renumber
      {"?a-", {}, "?a-"},          // no state at all
  };
  for (const RenumberCase& c : cases) {
    SCOPED_TRACE(c.before);
    RecodeFixture fixture({{c.before, CharacterType::Ordered},
                           {c.before, CharacterType::Unordered},
                           {c.before, CharacterType::Ordered}});
    AnalysisContext& context = fixture.context();
    tallyStates(context, 2);
    const StateTally before = context.tally;

    StateTally stepped = before;
    Counts expectedCounts = before.stateCounts;
    for (const Move& move : c.moves) {
      EXPECT_EQ(moveStateDown(stepped, move.target), move.source);
      expectedCounts[static_cast<std::size_t>(move.target)] =
          expectedCounts[static_cast<std::size_t>(move.source)];
      expectedCounts[static_cast<std::size_t>(move.source)] = 0;
    }

    renumberStates(context, 2);
    const StateTally after = context.tally;
    EXPECT_EQ(fixture.column(2), c.after);
    EXPECT_EQ(after.stateCounts, expectedCounts);
    EXPECT_EQ(after.distinctStates, before.distinctStates);
    EXPECT_EQ(after.sharedStates, before.sharedStates);

    tallyStates(context, 2);
    EXPECT_EQ(context.tally.stateCounts, after.stateCounts);
    EXPECT_EQ(context.tally.distinctStates, after.distinctStates);
    EXPECT_EQ(context.tally.sharedStates, after.sharedStates);

    EXPECT_EQ(fixture.column(1), c.before);
    EXPECT_EQ(fixture.column(3), c.before);
    EXPECT_EQ(context.matrix.type(1), CharacterType::Ordered);
    EXPECT_EQ(context.matrix.type(2), CharacterType::Unordered);
    EXPECT_EQ(context.matrix.type(3), CharacterType::Ordered);
  }
}

}  // namespace
}  // namespace qelta
