// State tally of one character and the renumbering of its states.
#include "recode/state_tally.h"

#include <algorithm>
#include <array>

#include "matrix/analysis_context.h"
#include "recode/state_alphabet.h"

namespace qelta {

// Starts from an empty tally, so nothing of the previous character survives. A cell that is
// neither a state nor a counted gap leaves no trace, and the counts may therefore add up to less
// than the number of taxa.
void tallyStates(AnalysisContext& context, int character) {
  StateTally& tally = context.tally;
  tally = StateTally{};
  const StateAlphabet alphabet(context.description.alphabet);
  const bool gapsAsState = context.readOptions.gapsAsState;
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    const char cell = context.matrix.symbol(taxon, character);
    const int state = alphabet.stateOf(cell);
    if (state >= 0) {
      // The alphabet is asked before the gap rule, so a "-" that is itself a state counts as that
      // state. The ColumnTallies constructor keeps the same precedence, and the two must agree.
      ++tally.stateCounts[static_cast<std::size_t>(state)];
    } else if (gapsAsState && cell == kGapCell) {
      ++tally.gapCount;
    }
  }
  deriveStateCounts(tally);
}

ColumnTallies::ColumnTallies(const AnalysisContext& context) {
  const StateAlphabet alphabet(context.description.alphabet);
  // The slot of each symbol: its state, the gap slot when gaps count as a state, or the last
  // slot, so the pass needs no branch.
  std::array<std::uint8_t, 256> slotOf{};
  // Covers all 256 byte values, so any cell of the matrix can index the table without a range
  // check.
  for (std::size_t symbol = 0; symbol < slotOf.size(); ++symbol) {
    const int state = alphabet.stateOf(static_cast<char>(symbol));
    slotOf[symbol] =
        static_cast<std::uint8_t>(state >= 0 ? static_cast<std::size_t>(state) : kOtherSlot);
  }
  if (context.readOptions.gapsAsState && alphabet.stateOf(kGapCell) < 0) {
    slotOf[static_cast<unsigned char>(kGapCell)] = kGapSlot;
  }
  const auto characters = static_cast<std::size_t>(context.characterCount);
  // One flat block, kSlots counters per character in character order.
  counts_.assign(characters * kSlots, 0);
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    const char* cells = context.matrix.row(taxon);
    std::uint32_t* counts = counts_.data();
    // `counts` advances in step with the column, so each cell adds to its own character's block
    // while the matrix is read row by row.
    for (std::size_t c = 0; c < characters; ++c, counts += kSlots) {
      ++counts[slotOf[static_cast<unsigned char>(cells[c])]];
    }
  }
}

StateTally ColumnTallies::of(int character) const {
  StateTally tally;
  // Characters are numbered from 1: character 3 starts at 2 * kSlots. The slot for other symbols
  // is never copied into the tally.
  const std::uint32_t* counts = counts_.data() + static_cast<std::size_t>(character - 1) * kSlots;
  std::copy(counts, counts + kStateCount, tally.stateCounts.begin());
  tally.gapCount = counts[kGapSlot];
  deriveStateCounts(tally);
  return tally;
}

// Gaps do not enter either number; code that treats them as a state has to add gapCount itself.
// Counts 3, 1, 0, 2 give 3 distinct states, of which 2 are shared.
void deriveStateCounts(StateTally& tally) {
  std::uint8_t distinct = 0;
  std::uint16_t shared = 0;
  for (const std::uint32_t count : tally.stateCounts) {
    if (count > 0) ++distinct;
    if (count > 1) ++shared;
  }
  tally.distinctStates = distinct;
  tally.sharedStates = shared;
}

// The target's count is overwritten, not added to, so it must be 0 on entry. The distinct and
// shared numbers are left for the caller to derive.
int moveStateDown(StateTally& tally, int target) {
  auto& counts = tally.stateCounts;
  for (int source = target + 1; source < kStateCount; ++source) {
    const auto from = static_cast<std::size_t>(source);
    if (counts[from] == 0) continue;
    counts[static_cast<std::size_t>(target)] = counts[from];
    counts[from] = 0;
    return source;
  }
  // Nothing present above the target: nothing moves.
  return target;
}

// The target's symbol must not occur in the column beforehand, or two states would merge for good.
// When source and target are equal, the column stays as it is.
void rewriteColumnState(AnalysisContext& context, int character, int source, int target) {
  const StateAlphabet alphabet(context.description.alphabet);
  const char from = alphabet.symbolOf(source);
  const char to = alphabet.symbolOf(target);
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    if (context.matrix.symbol(taxon, character) == from) {
      context.matrix.setSymbol(taxon, character, to);
    }
  }
}

// Works through an example so: counts 0, 2, 0, 3 have two distinct states, and state 3 lies
// outside the first two. Target 0 takes state 1, target 1 takes state 3, and the counts end as 2,
// 3, 0, 0.
void renumberStates(AnalysisContext& context, int character) {
  StateTally& tally = context.tally;
  const int distinct = tally.distinctStates;
  const int states = static_cast<int>(context.description.alphabet.size());
  // A single state is left where it is, and when every state of the alphabet is present there is
  // no vacancy to fill.
  if (distinct < 2 || distinct >= states) return;

  // The present states are the first D exactly when none of D or above is present.
  bool presentAboveRange = false;
  for (int state = distinct; state < kStateCount; ++state) {
    if (tally.stateCounts[static_cast<std::size_t>(state)] > 0) presentAboveRange = true;
  }
  if (!presentAboveRange) return;

  // Going upwards and always taking the lowest present state above the vacancy keeps the states in
  // their order, which ordered characters depend on. Tally and column change together in each
  // step, so they agree before the next target is looked at.
  for (int target = 0; target < distinct; ++target) {
    if (tally.stateCounts[static_cast<std::size_t>(target)] != 0) continue;
    const int source = moveStateDown(tally, target);
    rewriteColumnState(context, character, source, target);
    deriveStateCounts(tally);
  }
}

}  // namespace qelta
