// The character types a file declares, kept as the ranges it writes them in (a NEXUS TYPESET or
// CTYPE, a TNT ccode), so that a list as long as the file costs memory in proportion to the
// file and never to the characters times the list.
#pragma once

#include <vector>

#include "matrix/character_matrix.h"

namespace qelta {

// Characters first to last (from 0), every step-th of them, given one type.
struct TypeRange {
  int first = 0;
  int last = 0;
  int step = 1;
  CharacterType type = CharacterType::Unordered;
};

class TypeRanges {
 public:
  // A later range stands over the earlier ones where they meet. A range over every character
  // forgets the ranges before it, since none of them can show any more.
  void add(const TypeRange& range, int characterCount);
  void clear() { ranges_.clear(); }
  bool empty() const { return ranges_.empty(); }

  // The type of each character (character j at j - 1): that of the last range reaching it, or
  // `fallback`. Each character is settled once, from the last range back, so the time goes
  // with the characters and the ranges, not with their product.
  std::vector<CharacterType> resolve(int characterCount, CharacterType fallback) const;

 private:
  std::vector<TypeRange> ranges_;
};

}  // namespace qelta
