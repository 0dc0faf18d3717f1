// The states of the run's alphabet by symbol and by number: "0" to "5" for a legacy file, the
// file's own symbols in their order for NEXUS and TNT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qelta {

// Every gap of the matrix, whatever symbol the data file gives it.
inline constexpr char kGapCell = '-';

class StateAlphabet {
 public:
  explicit StateAlphabet(std::string_view symbols) : symbols_(symbols) {
    states_.fill(-1);
    for (std::size_t state = 0; state < symbols_.size(); ++state) {
      states_[static_cast<unsigned char>(symbols_[state])] = static_cast<std::int8_t>(state);
    }
  }

  // The state a cell holds, or -1 for "?", a gap, a polymorphism and every other symbol.
  int stateOf(char symbol) const { return states_[static_cast<unsigned char>(symbol)]; }
  char symbolOf(int state) const { return symbols_[static_cast<std::size_t>(state)]; }
  int size() const { return static_cast<int>(symbols_.size()); }

 private:
  std::string symbols_;
  std::array<std::int8_t, 256> states_{};
};

}  // namespace qelta
