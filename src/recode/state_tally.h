// The states held in one character's column, and their renumbering to be the first states of
// the alphabet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

// Makes context.tally the tally of the character's column over taxa 1..n.
void tallyStates(AnalysisContext& context, int character);
// The tallies of every character over taxa 1..n, counted in one pass along the rows of the
// matrix as it stands, rather than one walk down each column. Recoding a character changes only
// its own column, so the tallies of the characters after it stay true.
class ColumnTallies {
 public:
  explicit ColumnTallies(const AnalysisContext& context);
  // The tally tallyStates would make of the character, with D and S derived.
  StateTally of(int character) const;

 private:
  // Per character, a count per state, one for the gaps when they count as a state, and one
  // slot for every other symbol that is no state.
  static constexpr std::size_t kGapSlot = kStateCount;
  static constexpr std::size_t kOtherSlot = kStateCount + 1;
  static constexpr std::size_t kSlots = kStateCount + 2;
  std::vector<std::uint32_t> counts_;
};

// Sets D and S afresh from the counts.
void deriveStateCounts(StateTally& tally);
// With the character's tally current: renumbers its present states to the first D states of
// the alphabet ("0" .. D-1 for digits), in the column and in the tally, keeping their order. D
// and S keep their values.
void renumberStates(AnalysisContext& context, int character);

// The steps of a renumbering. moveStateDown carries the count of the lowest present state above
// the vacant `target` onto it and gives that source state; rewriteColumnState gives every cell
// of the column holding `source` the symbol of `target`.
int moveStateDown(StateTally& tally, int target);
void rewriteColumnState(AnalysisContext& context, int character, int source, int target);

}  // namespace qelta
