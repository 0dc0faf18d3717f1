// Interning the polymorphic and uncertain sets of a file as cell codes.
#include "formats/cell_coder.h"

#include <bit>
#include <string>
#include <vector>

#include "formats/parsed_matrix.h"

namespace qelta {

// Reduces a bracketed set of states to one cell code: a single state becomes its alphabet symbol,
// a larger set the code of its place in cellSets, where equal sets share one entry.
char CellCoder::set(bool uncertain, std::uint32_t states) {
  if (std::popcount(states) == 1) return state(static_cast<std::size_t>(std::countr_zero(states)));
  if (options_.polymorphismsAsMissing) {
    description_.cellSetsReadAsMissing = true;
    return missing();
  }
  std::vector<CellSet>& sets = description_.cellSets;
  std::size_t index = 0;
  while (index < sets.size() &&
         (sets[index].uncertain != uncertain || sets[index].states != states))
    ++index;
  if (index == sets.size()) {
    if (sets.size() == kMaxCellSets) {
      throw ReadError{"more than " + std::to_string(kMaxCellSets) +
                      " different polymorphic or uncertain cells; --polymorphisms missing reads "
                      "them as missing"};
    }
    sets.push_back(CellSet{uncertain, states});
  }
  // Entries are appended and none is removed here, so a code already stored in a cell keeps naming
  // the same entry.
  return static_cast<char>(kFirstSetCode + index);
}

}  // namespace qelta
