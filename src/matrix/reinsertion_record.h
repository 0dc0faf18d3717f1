// What putting the deleted taxa back onto the trees found: one record per input tree and
// deleted taxon, and the counts. Plain data, for the context and the outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qelta {

struct TaxonPlacement {
  std::uint32_t tree = 0;  // the input tree, from 1
  std::uint16_t taxon = 0;
  char equivalenceClass = 'A';
  std::uint16_t retained = 0;
  std::uint32_t positions = 0;
  bool placed = false;
  std::string reason;  // why not placed: "no informative data", "several seniors apart"
  std::string where;   // the taxa below the position, comma-separated; "*" for several
  friend bool operator==(const TaxonPlacement&, const TaxonPlacement&) = default;
};

struct ReinsertionRecord {
  std::string mode;  // "exact" or "senior"
  std::uint32_t treesIn = 0;
  std::uint32_t treesOut = 0;
  std::uint32_t taxaPutBack = 0;  // on every tree
  std::uint32_t taxaLeftOut = 0;  // out of one tree at least
  std::uint32_t maxTrees = 0;
  bool stoppedAtMaxTrees = false;
  std::vector<TaxonPlacement> placements;
};

}  // namespace qelta
