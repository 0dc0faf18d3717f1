// The run sequence: the phases of an analysis in their fixed order, for whichever entry leads
// into the run (the dialogue, the command line, a program that embeds the engine).
#pragma once

namespace qelta {

struct AnalysisContext;
class RunEntry;

// Runs every phase on `context`, asking `entry` for what the ways into a run do differently;
// returns the exit status. Out of memory, the report is given up and the entry told why.
int runSequence(AnalysisContext& context, RunEntry& entry);

}  // namespace qelta
