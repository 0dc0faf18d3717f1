// The run sequence: reading, the analyses of the matrix as read, the recoding pass and the
// analyses of the recoded matrix, the key, the randomisation test, the end. Every way into a
// run calls this same sequence: each opens the files and answers the questions its own way.
#include "app/run_sequence.h"

#include <new>
#include <string>
#include <string_view>

#include "app/data_file_check.h"
#include "app/report_bound.h"
#include "app/run.h"
#include "app/run_entry.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "matrix/listing.h"
#include "matrix/reader.h"
#include "missing/census.h"
#include "missing/concentration.h"
#include "missing/dispersion.h"
#include "missing/randomisation.h"
#include "recode/recoding.h"
#include "reduction/closing_section.h"

namespace qelta {

namespace {

constexpr std::string_view kOutOfMemory = "Out of memory - run abandoned";

// A data file that declares gaps a state (TNT "nstates gaps", NEXUS "GAPMODE=NEWSTATE") has
// them so unless the run chose a treatment of its own.
void adoptDeclaredGapTreatment(AnalysisContext& context) {
  if (context.run.gapSource != ChoiceSource::Default) return;
  if (!context.description.gapsDeclaredAsState || context.readOptions.gapsAsMissing) return;
  context.readOptions.gapsAsState = true;
  context.run.gapSource = ChoiceSource::DataFile;
}

int runPhases(AnalysisContext& context, RunEntry& entry) {
  ReportFile& report = context.reportFile;

  context.originalListingPending = true;
  if (const auto status = entry.openFiles(context)) return *status;
  adoptDeclaredGapTreatment(context);
  if (!entry.readMatrix(context)) return kExitAbandoned;
  if (const std::string why = dataFileReadFailure(context); !why.empty()) {
    return entry.runFailed(context, why);
  }
  context.dataFile.close();
  if (const auto status = entry.takeKeptTaxa(context)) return *status;
  if (entry.keepsMatrixAsRead()) context.matrixAsRead = context.matrix;

  listMatrix(context);
  takeOriginalCensus(context);
  if (context.originalCensus.totalMissing > 0 && !entry.answerRandomisationQuestion(context)) {
    return kExitAbandoned;
  }
  // The test needs only the census: it runs beside the tables and is reported in its turn.
  if (context.randomisationAnswer == 'y') startRandomisationTest(context);
  report.endLine();
  reportMissingDispersion(context);
  if (const std::string why = reportRoomShortfall(context, context.originalCensus); !why.empty()) {
    return entry.runFailed(context, why);
  }
  reportOriginalEquivalents(context);
  computeObservedConcentration(context);

  recodeCharacters(context);
  takeRecodedCensus(context);
  if (context.originalCensus.uninformativeComparisons ==
      context.recodedCensus.uninformativeComparisons) {
    report.text("No additional Uninformative data found in QELTA analysis").endLine();
  } else {
    context.originalListingPending = false;
    listMatrix(context);
    reportUninformativeDispersion(context);
    if (const std::string why = reportRoomShortfall(context, context.recodedCensus); !why.empty()) {
      return entry.runFailed(context, why);
    }
    reportRecodedEquivalents(context);
  }
  writeEquivalenceKey(report);

  // A report that can no longer be written is not worth a randomisation test.
  if (!report.good()) return entry.reportFailed(context);
  if (context.randomisationAnswer == 'y') entry.testByRandomisation(context);
  writeClosingSection(context);

  // The report is made whole here and put in place by the entry, with whatever else it writes.
  if (!report.complete()) return entry.reportFailed(context);
  return entry.finish(context);
}

}  // namespace

// Out of memory, the report is given up and the run ends with a message rather than by an
// uncaught exception, which would leave the temporary report behind.
int runSequence(AnalysisContext& context, RunEntry& entry) {
  try {
    return runPhases(context, entry);
  } catch (const std::bad_alloc&) {
    context.reportFile.discard();
    return entry.runFailed(context, std::string(kOutOfMemory));
  }
}

}  // namespace qelta
