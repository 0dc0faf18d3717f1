// The states "0" to "5" held in one character's column, and their renumbering to be
// consecutive from "0".
#pragma once

#include <array>
#include <cstdint>

namespace qelta {

struct AnalysisContext;

struct StateTally {
  std::array<std::uint8_t, 6> stateCounts{};
  std::uint8_t distinctStates = 0;  // D
  std::uint16_t sharedStates = 0;   // S
};

void tallyStates(AnalysisContext& context, int character);
void deriveStateCounts(StateTally& tally);
void renumberStates(AnalysisContext& context, int character);

}  // namespace qelta
