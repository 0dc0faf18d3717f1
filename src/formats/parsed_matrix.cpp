// Showing a character of the file in a message.
#include "formats/parsed_matrix.h"

#include "matrix/character_matrix.h"

namespace qelta {

std::string shownSymbol(int c) {
  if (c > ' ' && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  return "the character of code " + std::to_string(c);
}

std::string countsExpected() {
  return "1 to " + std::to_string(kMaxTaxa) + " taxa and 1 to " + std::to_string(kMaxCharacters) +
         " characters expected";
}

void checkCounts(int taxonCount, int characterCount) {
  if (taxonCount < 1 || taxonCount > kMaxTaxa || characterCount < 1 ||
      characterCount > kMaxCharacters) {
    throw ReadError{countsExpected()};
  }
}

}  // namespace qelta
