// The command line's way into a run: files and answers from the options, messages on standard
// error, no screen and nothing read from standard input. The report and the extra outputs are
// claimed at the start and put in place together at the end.
#pragma once

#include <optional>
#include <ostream>

#include "app/break_message.h"
#include "app/command_line_console.h"
#include "app/outputs.h"
#include "app/run_entry.h"
#include "app/run_options.h"
#include "trees/tree.h"

namespace qelta {

class CommandLineEntry final : public RunEntry {
 public:
  // `console` is the run's console; progress goes to `errors` when `errorsOnTerminal`.
  CommandLineEntry(const RunOptions& options, CommandLineConsole& console, std::ostream& errors,
                   bool errorsOnTerminal);

  std::optional<int> openFiles(AnalysisContext& context) override;
  bool readMatrix(AnalysisContext& context) override;
  std::optional<int> takeKeptTaxa(AnalysisContext& context) override;
  bool keepsMatrixAsRead() const override;
  bool answerRandomisationQuestion(AnalysisContext& context) override;
  void testByRandomisation(AnalysisContext& context) override;
  int runFailed(AnalysisContext& context, const std::string& why) override;
  int reportFailed(AnalysisContext& context) override;
  int finish(AnalysisContext& context) override;

 private:
  // Tells `message` on standard error and gives `status`.
  int refuse(const std::string& message, int status);
  // The report and the outputs named on the command line, claimed before the matrix is read.
  std::optional<int> claimOutputs(AnalysisContext& context);
  // What the break key is to say of the report from now on.
  void tellOnBreak(ReportAtBreak state) const;
  // Tells of the options given that the matrix read made pointless.
  void warnOfNoEffect(const AnalysisContext& context);

  // A copy: the outputs named from a prefix are named once the data file's format is known.
  RunOptions options_;
  CommandLineConsole& console_;
  std::ostream& errors_;
  bool errorsOnTerminal_;
  bool showProgress_;
  RequestedOutputs outputs_;
  // The trees --trees names, read before the report is begun.
  std::optional<TreeFile> trees_;
};

}  // namespace qelta
