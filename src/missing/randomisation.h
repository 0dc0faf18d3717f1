// The randomisation test of whether the missing entries are concentrated in particular taxa and
// characters more than chance would give.
#pragma once

namespace qelta {

struct AnalysisContext;

inline constexpr int kReplicates = 999;

void runRandomisationTest(AnalysisContext& context);

}  // namespace qelta
