// A matrix handed over as a table of cell texts by a program that embeds the engine (a
// character matrix in R, say), checked cell by cell and written as the NEXUS data file the
// readers take, so that it is read exactly as a file would be.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qelta {

struct CellTable {
  std::vector<std::string> taxonNames;
  int characterCount = 0;
  // Taxon by taxon: character c (from 0) of taxon t (from 0) at t * characterCount + c.
  std::vector<std::string> cells;
  // The states in order, one symbol each. Empty: the digits, or the digits and "A" to "V" when
  // a cell holds a letter.
  std::string alphabet;
};

// A cell is a state, "?", "-", or a set of states: "(01)" or "0/1" polymorphic, "{01}"
// uncertain, blanks and commas allowed between the states of a bracket; blanks around a cell
// are passed over.
//
// The NEXUS text, or nothing with `why` telling the first fault: no taxa or no characters, a
// name that is empty, given twice or holds a control character, or the first cell that is
// none of the above.
std::optional<std::string> nexusFromCellTable(const CellTable& table, std::string& why);

}  // namespace qelta
