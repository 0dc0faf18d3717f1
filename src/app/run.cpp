// The run sequence: banner, dialogue, reading, the analyses of the matrix as read, the recoding
// pass and the analyses of the recoded matrix, the key, the randomisation test, the end.
#include "app/run.h"

#include <functional>
#include <memory>

#include "app/dialogue.h"
#include "app/replicate_counter.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "matrix/listing.h"
#include "matrix/reader.h"
#include "missing/census.h"
#include "missing/concentration.h"
#include "missing/dispersion.h"
#include "missing/randomisation.h"
#include "recode/recoding.h"

namespace qelta {

namespace {

int reportFailed(AnalysisContext& context) {
  context.reportFile.close();
  context.console.endLine();
  context.console.writeLine("Error writing OUTPUT file " + context.reportFileName +
                            " - the report is incomplete");
  return kExitReportFailed;
}

}  // namespace

int runAnalysis(Console& console, Clock& clock) {
  // The context holds the whole matrix; it lives on the heap rather than the stack.
  auto owned = std::make_unique<AnalysisContext>(console, clock);
  AnalysisContext& context = *owned;
  ReportFile& report = context.reportFile;

  context.originalListingPending = true;
  showBanner(context);
  if (!openDataFile(context)) return kExitAbandoned;
  if (!createReportFile(context)) return kExitAbandoned;
  DialogueQuestions questions(context);
  if (!readMatrix(context, questions)) return kExitAbandoned;
  context.dataFile.close();

  listMatrix(context);
  takeOriginalCensus(context);
  if (context.originalCensus.totalMissing > 0 && !askRandomisationTest(context)) {
    return kExitAbandoned;
  }
  report.endLine();
  reportMissingDispersion(context);
  reportOriginalEquivalents(context);
  computeConcentrationIndices(context);

  recodeCharacters(context);
  takeRecodedCensus(context);
  if (context.originalCensus.uninformativeComparisons ==
      context.recodedCensus.uninformativeComparisons) {
    report.text("No additional Uninformative data found in QELTA analysis").endLine();
  } else {
    context.originalListingPending = false;
    listMatrix(context);
    reportUninformativeDispersion(context);
    reportRecodedEquivalents(context);
  }
  writeEquivalenceKey(report);

  // A report that can no longer be written is not worth a randomisation test.
  if (!report.good()) return reportFailed(context);
  if (context.randomisationAnswer == 'y') {
    ReplicateCounter counter(console, context.replicates);
    runRandomisationTest(context, std::ref(counter));
  }

  if (!report.close()) return reportFailed(context);
  console.endLine();
  console.writeLine("QELTA RUN FINISHED");
  return kExitCompleted;
}

}  // namespace qelta
