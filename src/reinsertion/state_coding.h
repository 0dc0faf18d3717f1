// The cells of the full matrix as parsimony scores them: for an unordered character a set of
// states in one word, for an ordered one the range from the lowest to the highest state.
#pragma once

#include <cstdint>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"

namespace qelta {

// Every state: a "?" in an unordered character.
inline constexpr std::uint32_t kEveryState = 0xFFFFFFFFU;
// The range of a "?" in an ordered character.
inline constexpr std::uint8_t kLowestState = 0;
inline constexpr std::uint8_t kHighestState = 31;

struct StateRange {
  std::uint8_t low = kLowestState;
  std::uint8_t high = kHighestState;
};

struct StateCoding {
  std::uint32_t taxonCount = 0;
  // The characters of each kind, numbered from 1.
  std::vector<std::uint16_t> unordered;
  std::vector<std::uint16_t> ordered;
  // Taxon t's cell of the k-th unordered (ordered) character at (t - 1) * count + k.
  std::vector<std::uint32_t> sets;
  std::vector<StateRange> ranges;

  std::uint32_t set(std::uint16_t taxon, std::size_t k) const {
    return sets[(taxon - 1U) * unordered.size() + k];
  }
  StateRange range(std::uint16_t taxon, std::size_t k) const {
    return ranges[(taxon - 1U) * ordered.size() + k];
  }
};

// An ordered character is scored additively and every other one as unordered (Fitch). A "?"
// holds every state; a polymorphic or uncertain cell its states (in an ordered character the
// range they span). A gap is a state of its own in an unordered character when `gapIsState`,
// else a "?"; in an ordered character always a "?", having no place in the order. In each
// unordered character the states it holds are numbered afresh, so that the gap still fits one
// word beside 32 states.
StateCoding codeStates(const CharacterMatrix& matrix, std::uint16_t characterCount,
                       const MatrixDescription& description, bool gapIsState);

}  // namespace qelta
