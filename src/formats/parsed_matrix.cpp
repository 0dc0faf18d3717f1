// Showing a character of the file in a message.
#include "formats/parsed_matrix.h"

#include "matrix/character_matrix.h"

namespace qelta {

std::string shownSymbol(int c) {
  // Blanks, control characters and codes from 127 up go by their number, as they could be
  // invisible or garbled in a message: a tab becomes "the character of code 9".
  if (c > ' ' && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  return "the character of code " + std::to_string(c);
}

std::string countsExpected() {
  return "1 to " + std::to_string(kMaxTaxa) + " taxa and 1 to " + std::to_string(kMaxCharacters) +
         " characters, at most " + std::to_string(kMaxCells) + " cells, expected";
}

void checkCounts(int taxonCount, int characterCount) {
  // Counts below 1 are caught first, since a negative one would become huge in the unsigned casts.
  if (taxonCount < 1 || characterCount < 1 ||
      !fitsStore(static_cast<std::uint64_t>(taxonCount),
                 static_cast<std::uint64_t>(characterCount))) {
    throw ReadError{countsExpected()};
  }
}

}  // namespace qelta
