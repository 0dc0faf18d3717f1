// Reads a data file back through the program's own reading, in whatever format it is, answering
// the reader's questions with fixed answers, so that a written matrix can be compared with the
// one it came from.
#pragma once

#include <memory>
#include <string>

#include "formats/data_file_check.h"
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
  std::string refusal;

  // A cell as its format writes it: a polymorphism "(01)", an uncertainty "{01}", else the
  // symbol itself; so cells compare alike whatever number a set was given.
  std::string cell(int taxon, int character) const {
    const char symbol = context.matrix.symbol(taxon, character);
    return cellText(context.description, symbol);
  }
  static std::string cellText(const MatrixDescription& description, char symbol) {
    const CellSet* set = description.cellSet(symbol);
    if (set == nullptr) return std::string(1, symbol);
    std::string text(1, set->uncertain ? '{' : '(');
    for (std::size_t k = 0; k < description.alphabet.size(); ++k) {
      if ((set->states >> k & 1U) != 0) text += description.alphabet[k];
    }
    text += set->uncertain ? '}' : ')';
    return text;
  }
  std::string row(int taxon) const {
    std::string text;
    for (int c = 1; c <= context.characterCount; ++c) text += cell(taxon, c);
    return text;
  }
};

// The file's matrix and description as the program reads them; `complete` is false, with the
// refusal, when the file was refused or the reading stopped.
inline std::unique_ptr<ReadBack> readBack(const std::string& bytes) {
  // One folder for every file read back: making a folder per file is slower than the reading.
  static const TempDir folder;
  const std::string path = folder.write("reduced", bytes);
  auto reading = std::make_unique<ReadBack>();
  AnalysisContext& context = reading->context;
  context.dataFileName = "reduced";
  if (!context.dataFile.open(path)) {
    reading->refusal = "cannot be opened";
  } else if (const auto refusal = checkDataFile(context)) {
    reading->refusal = *refusal;
  } else {
    context.reportFile.openInMemory();
    FixedAnswers answers;
    reading->complete = readMatrix(context, answers);
  }
  context.dataFile.close();
  return reading;
}

}  // namespace qelta::testing
