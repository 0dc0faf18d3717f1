// The picture's input from a finished run: the matrix as read and the context's matrix after
// the recoding, its description and the outcome of the randomisation test.
#pragma once

#include "matrix/analysis_context.h"
#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"
#include "plot/plot_input.h"

namespace qelta {

// What the picture shows for one cell: "?" missing, "-" a gap, a cell set polymorphic, a
// symbol of the alphabet a state, anything else another symbol.
CellKind classifyCell(char cell, const MatrixDescription& description);

// `asRead` is the matrix as the reader filled it; the context's matrix is the recoded one.
PlotInput plotInputFromRun(const AnalysisContext& context, const CharacterMatrix& asRead);

}  // namespace qelta
