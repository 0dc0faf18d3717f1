// The dialogue's way into a run: the banner, the questions on the console, the counter of the
// randomisation test and the closing lines.
#pragma once

#include "app/run_entry.h"

namespace qelta {

class DialogueEntry final : public RunEntry {
 public:
  std::optional<int> openFiles(AnalysisContext& context) override;
  bool readMatrix(AnalysisContext& context) override;
  bool keepsMatrixAsRead() const override { return false; }
  bool answerRandomisationQuestion(AnalysisContext& context) override;
  void testByRandomisation(AnalysisContext& context) override;
  int runFailed(AnalysisContext& context, const std::string& why) override;
  int reportFailed(AnalysisContext& context) override;
  int finish(AnalysisContext& context) override;
};

}  // namespace qelta
