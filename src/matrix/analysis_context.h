// The one record of run state, created when the run starts and passed to every phase.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "matrix/character_matrix.h"
#include "matrix/data_file.h"
#include "matrix/matrix_description.h"
#include "matrix/reinsertion_record.h"
#include "matrix/run_facts.h"
#include "matrix/run_records.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "report/report_file.h"

namespace qelta {

class StartedRandomisation;

// The answer to the randomisation question before it is asked (or when it is not).
inline constexpr char kNoAnswer = '\0';

struct AnalysisContext {
  AnalysisContext(Console& theConsole, Clock& theClock) : console(theConsole), clock(theClock) {}

  CharacterMatrix matrix;
  // A copy of the matrix as read, kept by the run when an output needs it after the recoding.
  std::optional<CharacterMatrix> matrixAsRead;
  std::uint16_t taxonCount = 0;
  std::uint16_t characterCount = 0;
  MultistateTreatment treatment = MultistateTreatment::NotAsked;
  MatrixDescription description;
  ReadOptions readOptions;
  std::string dataFileName;
  std::string reportFileName;
  DataFile dataFile;
  ReportFile reportFile;
  bool originalListingPending = true;
  char randomisationAnswer = kNoAnswer;
  MissingCensus originalCensus;
  MissingCensus recodedCensus;
  ConcentrationIndices concentration;
  StateTally tally;
  RecodingChanges recodingChanges;

  // The tables of equivalents as written: of the matrix as read, and of the recoded matrix when
  // the report has that second table.
  EquivalenceTable originalTable;
  std::optional<EquivalenceTable> recodedTable;
  // Set when a table held more than kMaxKeptEquivalents equivalents: the report has it whole,
  // but its record above is left empty, so nothing may read it as the table.
  bool equivalenceTablesCut = false;

  // The randomisation test: its settings, and its outcome once it has run.
  std::uint32_t replicates = kDefaultReplicates;
  std::optional<std::uint64_t> seed;  // unset: taken from the clock
  unsigned threads = 0;               // 0: every core the process may use
  std::optional<RandomisationResult> randomisation;
  // The test when it was started early, running beside the other phases until it is reported.
  std::shared_ptr<StartedRandomisation> startedRandomisation;
  // The deleted taxa put back onto the trees found, when the command line asks for it.
  std::optional<ReinsertionRecord> reinsertion;

  // How the run was made, for its report and JSON.
  RunFacts run;

  Console& console;
  Clock& clock;
};

}  // namespace qelta
