// The records of a run's results, filled by the phases and read by the outputs.
#pragma once

#include <cstdint>
#include <vector>

namespace qelta {

// One potential equivalent listed in a row of the equivalence table.
struct EquivalentEntry {
  std::uint16_t taxon = 0;
  char equivalenceClass = 'A';     // 'A'..'E'
  bool sameNode = false;           // "*"
  bool noInformativeData = false;  // "!"
};

// One row of the equivalence table: the index taxon, its count of "?", its equivalents.
struct EquivalenceRow {
  std::uint16_t taxon = 0;
  std::uint32_t missing = 0;
  std::vector<EquivalentEntry> equivalents;  // report order
};

using EquivalenceTable = std::vector<EquivalenceRow>;  // report order

}  // namespace qelta
