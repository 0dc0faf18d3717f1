// What the data file says about its matrix beyond the cells: its format, title, taxon names,
// the states it knows, its polymorphic and uncertain cells, and the ordering it declares. The
// run and the extra outputs (the reduced matrix, the JSON) read it; the reader fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"

namespace qelta {

enum class DataFormat { Legacy, Nexus, Tnt };

// A polymorphic "(0 1)" or uncertain "{0 1}" cell: bit k stands for the k-th state of the
// alphabet. Cells with the same kind and the same states share one set.
struct CellSet {
  bool uncertain = false;
  std::uint32_t states = 0;
};

// A cell holding kFirstSetCode + i stands for cellSets[i]. The codes lie above every symbol a
// NEXUS or TNT file can hold as a state, "?" or "-"; in a legacy file no cell is a set.
inline constexpr unsigned char kFirstSetCode = 0x80;
inline constexpr std::size_t kMaxCellSets = 0x100 - kFirstSetCode;
// The one character the listing shows for a polymorphic or uncertain cell: punctuation in NEXUS
// and no TNT state, so it is never a state of the file.
inline constexpr char kSetListingSymbol = '*';

// A legacy file's rows as the look ahead read them, so that they are read once: the cells are
// in the matrix and the names in the description already. Each name's echo in the report is the
// name and the blank or tab that ended it, if one did.
struct LegacyRowsRead {
  bool held = false;
  // Per taxon (taxon t at t - 1), the blank or tab that ended the name, or '\0'.
  std::string nameEnds;
  // Where the file goes on after the last row.
  std::uint64_t end = 0;
};

struct MatrixDescription {
  DataFormat format = DataFormat::Legacy;
  // As in the report header (may be empty); a legacy title keeps the blank before it.
  std::string title;
  // In file order, as written (no quotes).
  std::vector<std::string> taxonNames;
  // The states, in order: the k-th symbol is state k.
  std::string alphabet = "012345";
  // As the file declares them (NEXUS); in the matrix every missing cell is "?" and every gap
  // is "-".
  char missingSymbol = '?';
  char gapSymbol = '-';
  std::vector<CellSet> cellSets;
  // A polymorphic or uncertain cell was read and stored as "?" by the read options.
  bool cellSetsReadAsMissing = false;
  // A legacy "ordered" line, a NEXUS TYPESET, CTYPE or DEFTYPE, any TNT ccode.
  bool declaresOrdering = false;
  // Per character (character j at j - 1) when the file declares ordering, else empty.
  std::vector<CharacterType> declaredTypes;
  // The file tells its parsimony program to take a gap as a state of its own (TNT "nstates
  // gaps", NEXUS "OPTIONS GAPMODE=NEWSTATE").
  bool gapsDeclaredAsState = false;
  LegacyRowsRead legacyRows;
  // Doubts about a file that is read all the same, one line each, shown to the user before the
  // run goes on.
  std::vector<std::string> warnings;

  // The set a cell stands for, if it stands for one.
  const CellSet* cellSet(char cell) const {
    const auto code = static_cast<unsigned char>(cell);
    if (code < kFirstSetCode) return nullptr;
    const std::size_t index = code - kFirstSetCode;
    return index < cellSets.size() ? &cellSets[index] : nullptr;
  }
  // The position of a state in the alphabet, if the cell holds one.
  std::optional<std::size_t> stateIndex(char cell) const {
    const std::size_t at = alphabet.find(cell);
    if (at == std::string::npos) return std::nullopt;
    return at;
  }
};

// How gaps and polymorphic or uncertain cells enter the analysis: as read, or as "?".
struct ReadOptions {
  bool gapsAsMissing = false;
  bool polymorphismsAsMissing = false;
  // Read the slips of declaration that published NEXUS files hold: a "-" where GAP names
  // another symbol is a gap, a digit or letter missing from SYMBOLS is one more state.
  bool lenient = false;
  // Gaps kept as "-" in the matrix but counted by the recoding as one more state, after the
  // alphabet's own. Decided once the file is read, since the file may declare it.
  bool gapsAsState = false;
};

}  // namespace qelta
