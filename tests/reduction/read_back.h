// Reads a data file back through the program's own reader, answering its questions with fixed
// answers, so that a written matrix can be compared with the one it came from.
#pragma once

#include <memory>
#include <string>

#include "matrix/analysis_context.h"
#include "matrix/reader.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace qelta::testing {

class FixedAnswers final : public ReaderQuestions {
 public:
  std::optional<MultistateTreatment> askMultistateTreatment() override {
    return MultistateTreatment::Mixed;
  }
  bool waitForEnter() override { return true; }
};

struct ReadBack {
  ReadBack() : context(console, clock) {}
  ScriptedConsole console;
  FixedClock clock;
  AnalysisContext context;
  bool complete = false;

  std::string cells(int taxon) const {
    return std::string(context.matrix.row(taxon), context.characterCount);
  }
};

// The file's matrix and description as the reader gives them; `complete` is false when the
// reader refused or stopped.
inline std::unique_ptr<ReadBack> readBack(const std::string& bytes) {
  static int files = 0;
  TempDir folder;
  auto reading = std::make_unique<ReadBack>();
  AnalysisContext& context = reading->context;
  context.dataFileName = "reduced";
  if (!context.dataFile.open(folder.write("reduced" + std::to_string(files++), bytes))) {
    return reading;
  }
  if (!readCounts(context) || firstIncompleteTaxon(context) != 0) return reading;
  context.reportFile.openInMemory();
  FixedAnswers answers;
  reading->complete = readMatrix(context, answers);
  context.dataFile.close();
  return reading;
}

}  // namespace qelta::testing
