// From cells to state sets and ranges.
#include "reinsertion/state_coding.h"

#include <bit>

namespace qelta {

namespace {

// Reduces matrix cells to bit masks over the alphabet and packs them by character type. Characters
// are first split into ordered and unordered lists; both tables are then filled with their "?"
// value, so a cell with an empty mask can simply be skipped. Both tables run taxon by taxon, the
// layout that the accessors of StateCoding index.
constexpr char kGap = '-';

// The states of a cell as bits of the alphabet, the gap as bit 32; 0 for "?" (or anything the
// alphabet does not hold).
std::uint64_t alphabetBits(const MatrixDescription& description, char cell, bool gapIsState) {
  if (cell == kGap) return gapIsState ? std::uint64_t{1} << 32 : 0;
  if (const CellSet* set = description.cellSet(cell)) return set->states;
  // An index of 32 would fall on the gap's bit, so indices from 32 up yield 0 and read as "?".
  if (const auto state = description.stateIndex(cell); state && *state < 32) {
    return std::uint64_t{1} << *state;
  }
  return 0;
}

}  // namespace

StateCoding codeStates(const CharacterMatrix& matrix, std::uint16_t characterCount,
                       const MatrixDescription& description, bool gapIsState) {
  StateCoding coding;
  const auto taxa = static_cast<std::uint16_t>(matrix.taxonCount());
  coding.taxonCount = taxa;
  for (std::uint16_t c = 1; c <= characterCount; ++c) {
    (matrix.type(c) == CharacterType::Ordered ? coding.ordered : coding.unordered).push_back(c);
  }
  coding.sets.assign(std::size_t{taxa} * coding.unordered.size(), kEveryState);
  coding.ranges.assign(std::size_t{taxa} * coding.ordered.size(), StateRange{});

  for (std::size_t k = 0; k < coding.unordered.size(); ++k) {
    const std::uint16_t c = coding.unordered[k];
    std::uint64_t held = 0;
    for (std::uint16_t t = 1; t <= taxa; ++t)
      held |= alphabetBits(description, matrix.symbol(t, c), gapIsState);
    // Bit b of `held` becomes bit (number of held bits below b).
    for (std::uint16_t t = 1; t <= taxa; ++t) {
      const std::uint64_t bits = alphabetBits(description, matrix.symbol(t, c), gapIsState);
      if (bits == 0) continue;
      std::uint32_t set = 0;
      // Takes the set bits from the lowest up; `rest &= rest - 1` clears the one just handled.
      for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
        const std::uint64_t bit = rest & (~rest + 1);
        // With bits 0, 3 and 32 held, state 3 has one held bit below it and becomes bit 1, and the
        // gap becomes bit 2.
        const int rank = std::popcount(held & (bit - 1));
        // Shifting a 32-bit word by 32 is undefined, hence the guard.
        if (rank < 32) set |= std::uint32_t{1} << rank;
      }
      coding.sets[(t - 1U) * coding.unordered.size() + k] = set == 0 ? kEveryState : set;
    }
  }
  for (std::size_t k = 0; k < coding.ordered.size(); ++k) {
    const std::uint16_t c = coding.ordered[k];
    for (std::uint16_t t = 1; t <= taxa; ++t) {
      // The mask removes bit 32, so a gap leaves the full default range even when `gapIsState`.
      const std::uint64_t bits =
          alphabetBits(description, matrix.symbol(t, c), gapIsState) & 0xFFFFFFFFU;
      if (bits == 0) continue;
      StateRange& range = coding.ranges[(t - 1U) * coding.ordered.size() + k];
      // States 1 and 4 give binary 10010: one trailing zero makes low 1, and 63 - 59 leading zeros
      // makes high 4.
      range.low = static_cast<std::uint8_t>(std::countr_zero(bits));
      range.high = static_cast<std::uint8_t>(63 - std::countl_zero(bits));
    }
  }
  return coding;
}

}  // namespace qelta
