// The character matrix: taxa by characters of 8-bit symbols, with the character types kept in
// row 0. Taxa and characters are numbered from 1; taxon 0 addresses the type row. The store is
// sized by the counts of the data, within limits that keep every count 16-bit and the whole
// store a few hundred megabytes at most.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelta {

inline constexpr int kMaxTaxa = 65535;
inline constexpr int kMaxCharacters = 65535;
inline constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 28;
inline constexpr char kMissing = '?';

// True when n taxa by m characters lie within the limits of the store.
constexpr bool fitsStore(std::uint64_t taxonCount, std::uint64_t characterCount) {
  return taxonCount <= static_cast<std::uint64_t>(kMaxTaxa) &&
         characterCount <= static_cast<std::uint64_t>(kMaxCharacters) &&
         taxonCount * characterCount <= kMaxCells;
}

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
  // Makes the store n taxa by m characters plus the type row, every cell zero. Counts beyond
  // the limits leave an empty store and give false, so that nothing is allocated for them.
  bool resize(int taxonCount, int characterCount) {
    cells_.clear();
    taxa_ = 0;
    characters_ = 0;
    if (taxonCount < 0 || characterCount < 0 ||
        !fitsStore(static_cast<std::uint64_t>(taxonCount),
                   static_cast<std::uint64_t>(characterCount))) {
      cells_.shrink_to_fit();
      return false;
    }
    cells_.assign(
        (static_cast<std::size_t>(taxonCount) + 1) * static_cast<std::size_t>(characterCount),
        '\0');
    taxa_ = taxonCount;
    characters_ = characterCount;
    return true;
  }

  int taxonCount() const { return taxa_; }
  int characterCount() const { return characters_; }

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
  const char* row(int taxon) const { return cells_.data() + rowStart(taxon); }
  char* row(int taxon) { return cells_.data() + rowStart(taxon); }

 private:
  std::size_t rowStart(int taxon) const {
    assert(taxon >= 0 && taxon <= taxa_);
    return static_cast<std::size_t>(taxon) * static_cast<std::size_t>(characters_);
  }
  std::size_t index(int taxon, int character) const {
    assert(character >= 1 && character <= characters_);
    return rowStart(taxon) + static_cast<std::size_t>(character - 1);
  }

  std::vector<char> cells_;
  int taxa_ = 0;
  int characters_ = 0;
};

}  // namespace qelta
