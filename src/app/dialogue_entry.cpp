// The dialogue's side of the run: every question and message goes to the console.
#include "app/dialogue_entry.h"

#include <functional>

#include "app/dialogue.h"
#include "app/replicate_counter.h"
#include "app/run.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"
#include "missing/randomisation.h"
#include "reduction/taxon_reduction.h"

namespace qelta {

// The break message is set first, so Control-C at any prompt already finds one. The data file must
// be open before the report is named, since createReportFile refuses the data file's own name. An
// empty result lets the run go on; kExitAbandoned means input ended at a question.
std::optional<int> DialogueEntry::openFiles(AnalysisContext& context) {
  tellOnBreak(context, ReportAtBreak::NoneWritten);
  showBanner(context);
  if (!openDataFile(context) || !createReportFile(context)) return kExitAbandoned;
  return std::nullopt;
}

bool DialogueEntry::readMatrix(AnalysisContext& context) {
  DialogueQuestions questions(context);
  // The qualification is needed: inside the class, the plain name finds this member, not the
  // namespace function.
  return qelta::readMatrix(context, questions);
}

// True means answered, not yes: "n" also gives true, and the letter itself goes to
// context.randomisationAnswer. False means input ended.
bool DialogueEntry::answerRandomisationQuestion(AnalysisContext& context) {
  return askRandomisationTest(context);
}

void DialogueEntry::testByRandomisation(AnalysisContext& context) {
  ReplicateCounter counter(context.console, context.replicates);
  // std::ref keeps the test counting on this one counter, even if the callable is copied.
  runRandomisationTest(context, std::ref(counter));
}

int DialogueEntry::runFailed(AnalysisContext& context, const std::string& why) {
  context.reportFile.discard();
  context.console.endLine();
  context.console.writeLine(why);
  return kExitReportFailed;
}

int DialogueEntry::reportFailed(AnalysisContext& context) {
  context.reportFile.discard();
  context.console.endLine();
  context.console.writeLine("Error writing OUTPUT file " + context.reportFileName +
                            " - the report is incomplete");
  return kExitReportFailed;
}

int DialogueEntry::finish(AnalysisContext& context) {
  // A name that was free when asked for is created with Replacement::Refused, so a file appearing
  // there since is kept and reported separately.
  if (!context.reportFile.commit()) {
    context.console.endLine();
    context.console.writeLine(context.reportFile.nameTaken()
                                  ? "File " + context.reportFileName +
                                        " was created during the run - the report is not written"
                                  : "Error writing OUTPUT file " + context.reportFileName +
                                        " - the report is incomplete");
    return kExitReportFailed;
  }
  // Only after the commit succeeds may the break message say the report is written.
  tellOnBreak(context, ReportAtBreak::Written);
  showRunFinished(context);
  // The report's closing section says the same at length; a table too large to keep decides no
  // deletions.
  if (!context.equivalenceTablesCut) {
    context.console.writeLine(reductionSummary(reduceRunTaxa(context)));
  }
  return kExitCompleted;
}

}  // namespace qelta
