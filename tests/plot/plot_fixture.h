// Small plot inputs drawn from letters, shared by the plot tests: '.' state, '?' missing,
// 'g' gap, 'p' polymorphic, 'x' other symbol, 'r' made missing by the recoding.
#pragma once

#include <string>
#include <vector>

#include "plot/plot_input.h"

namespace qelta::testing {

inline std::vector<CellKind> cellsFrom(const std::vector<std::string>& rows) {
  std::vector<CellKind> cells;
  for (const auto& row : rows) {
    for (const char c : row) {
      switch (c) {
        case '?':
          cells.push_back(CellKind::Missing);
          break;
        case 'g':
          cells.push_back(CellKind::Gap);
          break;
        case 'p':
          cells.push_back(CellKind::Polymorphic);
          break;
        case 'x':
          cells.push_back(CellKind::OtherSymbol);
          break;
        case 'r':
          cells.push_back(CellKind::MadeMissing);
          break;
        default:
          cells.push_back(CellKind::State);
      }
    }
  }
  return cells;
}

inline PlotInput plotOf(std::vector<std::string> names, const std::vector<std::string>& rows) {
  PlotInput input;
  input.dataFileName = "data.txt";
  input.taxonNames = std::move(names);
  input.taxonCount = static_cast<std::uint32_t>(rows.size());
  input.characterCount = rows.empty() ? 0 : static_cast<std::uint32_t>(rows.front().size());
  input.cellsAsRead = cellsFrom(rows);
  return input;
}

// Replicate sums spread around `centre` over `divisor`, the observed sum above them all.
inline IndexSummary indexOf(std::uint64_t centre, std::uint32_t divisor, std::uint32_t replicates) {
  IndexSummary index;
  index.divisor = divisor;
  for (std::uint32_t r = 0; r < replicates; ++r) index.replicateSums.push_back(centre - 5 + r % 11);
  index.observedSum = centre + 20;
  index.count = 1;
  index.hasExpected = true;
  index.expectedNumerator = centre;
  index.expectedDenominator = divisor;
  return index;
}

inline RandomisationSummary randomisationOf(std::uint32_t replicates) {
  RandomisationSummary summary;
  summary.replicates = replicates;
  summary.seed = 7;
  summary.indices = {indexOf(60, 4, replicates), indexOf(40, 4, replicates),
                     indexOf(20, 4, replicates)};
  return summary;
}

}  // namespace qelta::testing
