// Recoding pass over the characters of the matrix, reporting each change.
#include "recode/recoding.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "matrix/analysis_context.h"
#include "recode/state_alphabet.h"
#include "recode/state_tally.h"

namespace qelta {

namespace {

void makeCharacterMissing(AnalysisContext& context, int character) {
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    context.matrix.setSymbol(taxon, character, kMissing);
  }
  context.recodingChanges.push_back({0, static_cast<std::uint16_t>(character), kMissing});
  context.reportFile.text(" Character ")
      .integer(static_cast<std::uint64_t>(character))
      .text(" is parsimony uninformative")
      .endLine();
}

void recodeCell(AnalysisContext& context, int taxon, int character, char symbol) {
  context.matrix.setSymbol(taxon, character, symbol);
  context.recodingChanges.push_back(
      {static_cast<std::uint16_t>(taxon), static_cast<std::uint16_t>(character), symbol});
  context.reportFile.text(" Recoded T")
      .integer(static_cast<std::uint64_t>(taxon))
      .text(" C")
      .integer(static_cast<std::uint64_t>(character))
      .text(" -> ")
      .text(std::string_view(&symbol, 1))
      .endLine();
}

std::uint32_t countOf(const StateTally& tally, int state) {
  return tally.stateCounts[static_cast<std::size_t>(state)];
}

// A lowest or highest state held by a single taxon merges into its neighbour; the states are the
// first D of the alphabet here and D > 2, so the two ends are distinct and never both apply to
// one cell.
void recodeOrderedCell(AnalysisContext& context, const StateAlphabet& alphabet, int taxon,
                       int character) {
  const StateTally& tally = context.tally;
  const int highest = tally.distinctStates - 1;
  const int state = alphabet.stateOf(context.matrix.symbol(taxon, character));
  if (state == 0 && countOf(tally, 0) == 1) {
    recodeCell(context, taxon, character, alphabet.symbolOf(1));
  } else if (state == highest && countOf(tally, highest) == 1) {
    recodeCell(context, taxon, character, alphabet.symbolOf(highest - 1));
  }
}

void recodeUnorderedCell(AnalysisContext& context, const StateAlphabet& alphabet, int taxon,
                         int character) {
  const char cell = context.matrix.symbol(taxon, character);
  const int state = alphabet.stateOf(cell);
  const bool single = state >= 0 ? countOf(context.tally, state) == 1
                                 : cell == kGapCell && context.tally.gapCount == 1;
  if (single) recodeCell(context, taxon, character, kMissing);
}

// Some threshold between the states of an ordered character has two or more taxa on each
// side. A character that has none costs the same on every tree: each taxon on the small side
// of a threshold pays its step there whatever the tree. One that has one is informative even
// when a single state is shared: in 0 0 0 1 2 the taxa holding 1 and 2 save a step when they
// are grouped.
bool thresholdSplitsTwoFromTwo(const StateTally& tally) {
  std::uint32_t total = 0;
  for (const std::uint32_t count : tally.stateCounts) total += count;
  std::uint32_t below = 0;
  for (const std::uint32_t count : tally.stateCounts) {
    if (count == 0) continue;
    below += count;
    if (below < total && below >= 2 && total - below >= 2) return true;
  }
  return false;
}

// The states of the alphabet present, all within one step of `shared`.
bool allNextTo(const StateTally& tally, std::size_t shared) {
  for (std::size_t state = 0; state < tally.stateCounts.size(); ++state) {
    if (tally.stateCounts[state] == 0) continue;
    if (state + 1 < shared || state > shared + 1) return false;
  }
  return true;
}

// Whether recoding may keep the character, judged on its states as read (the renumbering
// comes after). Unordered and unspecified characters need two shared states. An ordered one
// is judged by its thresholds. A gap counted as a state lies outside the order, one step from
// every state, so that a taxon two or more steps from the rest saves a step beside a gap. With
// a gap present the character is uninformative exactly when a star costs the least any tree
// can: one step for every state present but one. That is so with no shared state (the star
// around a gap), with the gap the one shared state, or with one shared state that every other
// state lies next to.
bool isInformative(const StateTally& tally, CharacterType type) {
  const std::uint32_t shared = tally.sharedStates + (tally.gapCount > 1 ? 1U : 0U);
  if (type != CharacterType::Ordered) return shared >= 2;
  if (tally.gapCount == 0) return thresholdSplitsTwoFromTwo(tally);
  if (shared >= 2) return true;
  if (shared == 0 || tally.gapCount > 1) return false;
  const auto common = std::find_if(tally.stateCounts.begin(), tally.stateCounts.end(),
                                   [](std::uint32_t count) { return count > 1; });
  return !allNextTo(tally, static_cast<std::size_t>(common - tally.stateCounts.begin()));
}

// The steps after the tally, with context.tally that of the character.
void recodeTalliedCharacter(AnalysisContext& context, int character) {
  const CharacterType type = context.matrix.type(character);
  const StateTally& tally = context.tally;
  if (!isInformative(tally, type)) {
    makeCharacterMissing(context, character);
    return;
  }
  // The states after the renumbering are the first D of the alphabet; a gap keeps its symbol.
  if (tally.distinctStates > 1) renumberStates(context, character);

  const bool ordered = type == CharacterType::Ordered;
  if (!ordered && type != CharacterType::Unordered) return;
  // A gap one step from every state makes an end state's step depend on the tree, and so
  // does a gap's own: an ordered character with gaps keeps its cells.
  if (ordered && tally.gapCount > 0) return;
  // With two states both are held by two or more taxa: nothing to recode.
  const int distinct = tally.distinctStates + (tally.gapCount > 0 ? 1 : 0);
  if (distinct <= 2) return;
  // Every rule recodes a cell whose state a single taxon holds: without such a state the
  // column is left unread.
  if (std::find(tally.stateCounts.begin(), tally.stateCounts.end(), 1U) ==
          tally.stateCounts.end() &&
      tally.gapCount != 1) {
    return;
  }

  // The rules read the tally taken before the visit, never the column as it changes.
  const StateAlphabet alphabet(context.description.alphabet);
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    if (ordered) {
      recodeOrderedCell(context, alphabet, taxon, character);
    } else {
      recodeUnorderedCell(context, alphabet, taxon, character);
    }
  }
}

}  // namespace

void recodeCharacter(AnalysisContext& context, int character) {
  tallyStates(context, character);
  recodeTalliedCharacter(context, character);
}

void recodeCharacters(AnalysisContext& context) {
  const ColumnTallies tallies(context);
  for (int character = 1; character <= context.characterCount; ++character) {
    context.tally = tallies.of(character);
    recodeTalliedCharacter(context, character);
  }
}

}  // namespace qelta
