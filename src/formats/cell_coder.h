// The cells a NEXUS or TNT reader stores: states as their alphabet symbol, "?" and "-", and a
// code per distinct polymorphic or uncertain set, with the read options applied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matrix/matrix_description.h"

namespace qelta {

class CellCoder {
 public:
  CellCoder(MatrixDescription& description, const ReadOptions& options)
      : description_(description), options_(options) {}

  char state(std::size_t index) const { return description_.alphabet[index]; }
  char missing() const { return '?'; }
  char gap() const { return options_.gapsAsMissing ? '?' : '-'; }
  // The cell for a bracket of states (bit k for state k): a single state is that state. Throws
  // a ReadError when the file holds more distinct sets than there are codes.
  char set(bool uncertain, std::uint32_t states);

 private:
  MatrixDescription& description_;
  ReadOptions options_;
};

}  // namespace qelta
