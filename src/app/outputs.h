// The extra outputs a command line asks for, written after the report is complete.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/run_options.h"

namespace qelta {

struct AnalysisContext;

// With a prefix P, names each output its own option left unnamed: P.json, P.svg, the reduced
// matrix with the extension of the data file's format, P.deletions.tsv. The report is named by
// the command line itself (P.report.txt), before the data file is known.
void nameOutputsFromPrefix(RunOptions& options, DataFormat format);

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
