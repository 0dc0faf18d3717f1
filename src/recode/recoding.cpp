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
  const int state = alphabet.stateOf(context.matrix.symbol(taxon, character));
  if (state >= 0 && countOf(context.tally, state) == 1) {
    recodeCell(context, taxon, character, kMissing);
  }
}

}  // namespace

namespace {

// The steps after the tally, with context.tally that of the character.
void recodeTalliedCharacter(AnalysisContext& context, int character) {
  const CharacterType type = context.matrix.type(character);
  const StateTally& tally = context.tally;
  if (tally.distinctStates > 1 && tally.sharedStates > 1) renumberStates(context, character);

  if (tally.sharedStates < 2) {
    makeCharacterMissing(context, character);
    return;
  }
  // With two states both are held by two or more taxa: nothing to recode.
  if (tally.distinctStates <= 2) return;
  const bool ordered = type == CharacterType::Ordered;
  if (!ordered && type != CharacterType::Unordered) return;
  // Every rule recodes a cell whose state a single taxon holds: without such a state the
  // column is left unread.
  if (std::find(tally.stateCounts.begin(), tally.stateCounts.end(), 1U) ==
      tally.stateCounts.end()) {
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
