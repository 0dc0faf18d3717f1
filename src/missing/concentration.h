// Concentration indices: how strongly the "?" cells cluster in the same taxa and characters.
#pragma once

namespace qelta {

struct AnalysisContext;

struct ConcentrationIndices {
  double matrixConcentration = 0;
  double taxonConcentration = 0;
  double characterConcentration = 0;
};

void computeConcentrationIndices(AnalysisContext& context);

}  // namespace qelta
