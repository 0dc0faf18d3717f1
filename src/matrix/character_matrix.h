// The character matrix: taxa by characters of 8-bit symbols, with the character types kept in
// row 0. Taxa and characters are numbered from 1; taxon 0 addresses the type row.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace qelta {

inline constexpr int kMaxTaxa = 99;
inline constexpr int kMaxCharacters = 600;
inline constexpr char kMissing = '?';

enum class CharacterType : std::uint8_t {
  Unspecified = 0,
  Ordered = 1,
  Unordered = 2,
};

enum class MultistateTreatment : std::uint8_t {
  NotAsked = 0,
  AllOrdered = 1,
  AllUnordered = 2,
  Mixed = 3,
};

class CharacterMatrix {
 public:
  char symbol(int taxon, int character) const { return cells_[index(taxon, character)]; }
  void setSymbol(int taxon, int character, char symbol) {
    cells_[index(taxon, character)] = symbol;
  }

  CharacterType type(int character) const {
    return static_cast<CharacterType>(cells_[index(0, character)]);
  }
  void setType(int character, CharacterType type) {
    cells_[index(0, character)] = static_cast<char>(type);
  }

  // The cells of a taxon in character order: character c sits at index c - 1.
  const char* row(int taxon) const { return &cells_[index(taxon, 1)]; }
  char* row(int taxon) { return &cells_[index(taxon, 1)]; }

 private:
  static std::size_t index(int taxon, int character) {
    assert(taxon >= 0 && taxon <= kMaxTaxa);
    assert(character >= 1 && character <= kMaxCharacters);
    return static_cast<std::size_t>(taxon) * kMaxCharacters +
           static_cast<std::size_t>(character - 1);
  }

  std::array<char, (kMaxTaxa + 1) * kMaxCharacters> cells_{};
};

}  // namespace qelta
