// The extra outputs a command line asks for, written after the report is complete.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/run_options.h"

namespace qelta {

struct AnalysisContext;

// The files the extra outputs asked for will be written to (the standard output left out).
std::vector<std::string> requestedOutputNames(const RunOptions& options);

// True when an output asked for needs the matrix as read, which the recoding changes: the run
// then keeps a copy in context.matrixAsRead.
bool outputsNeedMatrixAsRead(const RunOptions& options);

// Writes each output the options ask for, each whole or not at all; tells on `errors` of
// those that could not be written. True when every one was written.
bool writeRequestedOutputs(AnalysisContext& context, const RunOptions& options,
                           std::ostream& errors);

}  // namespace qelta
