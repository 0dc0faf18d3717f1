// A NEXUS or TNT matrix as read, before it goes into the run: the description, the counts and
// the cells, and the error that refuses a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"

namespace qelta {

struct ParsedMatrix {
  MatrixDescription description;
  int taxonCount = 0;
  int characterCount = 0;
  // The cells, in the store the run takes over whole, so that a large matrix is held once.
  CharacterMatrix store;

  // Taxon t and character c, both counted from 0.
  char& cell(int taxon, int character) {
    return store.row(taxon + 1)[static_cast<std::size_t>(character)];
  }
};

// Why a file is refused, in words for the user; thrown by the readers and caught where they
// are called.
struct ReadError {
  std::string message;
};

// Throws the refusal for counts the store cannot hold, in the words used for every format.
void checkCounts(int taxonCount, int characterCount);
std::string countsExpected();

// A character of the file as a message shows it: itself when printable, else its code.
std::string shownSymbol(int c);

}  // namespace qelta
