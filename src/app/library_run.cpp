// The embedded run: the run sequence with a console that keeps what it is told, a report in
// memory, the answers of the request and the outputs rendered to text at the end.
#include "app/library_run.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/data_file_check.h"
#include "app/kept_taxa.h"
#include "app/run.h"
#include "app/run_entry.h"
#include "app/run_sequence.h"
#include "app/version.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"
#include "output/json_results.h"
#include "platform/console.h"
#include "platform/output_file.h"
#include "plot/missing_plot.h"
#include "plot/plot_from_run.h"
#include "reduction/reduced_matrix.h"
#include "reduction/taxon_reduction.h"

namespace qelta {

namespace {

// Nothing is shown; the last few lines written are kept, so that a message the reader shows
// before it waits can be handed on.
class MemoryConsole final : public Console {
 public:
  void clearScreen() override {}
  void openRegion(const Region&) override {}
  void write(std::string_view text) override {
    line_.append(text.substr(0, kKeptLineLength - std::min(kKeptLineLength, line_.size())));
  }
  void endLine() override {
    lines_.push_back(std::move(line_));
    line_.clear();
    if (lines_.size() > kKeptLines) lines_.pop_front();
  }
  LineStatus readLine(std::string& line, std::size_t) override {
    line.clear();
    return LineStatus::Ended;
  }
  bool redrawsInPlace() const override { return false; }

  // The lines completed since the last call, oldest first.
  std::deque<std::string> takeLines() { return std::exchange(lines_, {}); }

 private:
  // A message and its line about the break key; anything older is of no more use.
  static constexpr std::size_t kKeptLines = 4;
  static constexpr std::size_t kKeptLineLength = 1024;

  std::deque<std::string> lines_;
  std::string line_;
};

// The reader's questions answered from the request; a message it shows before it waits is
// kept among the outcome's messages, without the line about the break key.
class LibraryQuestions final : public ReaderQuestions {
 public:
  LibraryQuestions(const AnalysisContext& context, const LibraryRequest& request,
                   MemoryConsole& console, LibraryOutcome& outcome)
      : context_(context), request_(request), console_(console), outcome_(outcome) {}

  std::optional<MultistateTreatment> askMultistateTreatment() override {
    if (request_.treatment) return request_.treatment;
    return context_.description.declaresOrdering ? MultistateTreatment::Mixed
                                                 : MultistateTreatment::AllUnordered;
  }
  bool waitForEnter() override {
    for (std::string& line : console_.takeLines()) {
      if (!line.empty() && !line.starts_with("Press Control-Break")) {
        outcome_.messages.push_back(std::move(line));
      }
    }
    return true;
  }

 private:
  const AnalysisContext& context_;
  const LibraryRequest& request_;
  MemoryConsole& console_;
  LibraryOutcome& outcome_;
};

class LibraryEntry final : public RunEntry {
 public:
  LibraryEntry(const LibraryRequest& request, const std::string& dataFileName,
               MemoryConsole& console, const ReplicateProgress& progress, LibraryOutcome& outcome)
      : request_(request),
        dataFileName_(dataFileName),
        shownName_(request.shownName.empty() ? dataFileName : request.shownName),
        console_(console),
        progress_(progress),
        outcome_(outcome) {}

  std::optional<int> openFiles(AnalysisContext& context) override {
    if (!context.dataFile.open(dataFileName_)) {
      const bool notRegular =
          context.dataFile.openFailure() == DataFile::OpenFailure::NotRegularFile;
      return refuse("File " + shownName_ +
                    (notRegular ? " is not a regular file" : " does not exist"));
    }
    context.readOptions = request_.readOptions;
    const std::string why = dataFileRefusal(context);
    if (context.dataFile.readFailed()) return refuse("File " + shownName_ + " cannot be read");
    if (!why.empty()) return refuse("Error in Input file " + shownName_ + " - " + why);
    for (const std::string& warning : context.description.warnings) {
      outcome_.messages.push_back(warning);
    }
    context.dataFileName = shownName_;
    context.replicates = request_.replicates;
    context.threads = request_.threads;
    context.seed = request_.seed ? *request_.seed : context.clock.seed();
    context.treatment = MultistateTreatment::NotAsked;
    context.run.startedByDialogue = false;
    context.run.startedBy =
        request_.startedBy.empty() ? "a program that embeds qelta3" : request_.startedBy;
    context.run.treatmentSource = request_.treatment ? ChoiceSource::Option : ChoiceSource::Default;
    context.reportFile.openInMemory();
    return std::nullopt;
  }

  bool readMatrix(AnalysisContext& context) override {
    LibraryQuestions questions(context, request_, console_, outcome_);
    return qelta::readMatrix(context, questions);
  }

  std::optional<int> takeKeptTaxa(AnalysisContext& context) override {
    if (const auto word = qelta::takeKeptTaxa(context, request_.keep)) {
      return refuse("keep: no taxon is named or numbered \"" + *word + "\"");
    }
    return std::nullopt;
  }

  bool keepsMatrixAsRead() const override { return request_.plot || request_.reducedMatrix; }

  bool answerRandomisationQuestion(AnalysisContext& context) override {
    context.randomisationAnswer = request_.randomise ? 'y' : 'n';
    return true;
  }

  void testByRandomisation(AnalysisContext& context) override {
    runRandomisationTest(context, progress_);
  }

  int runFailed(AnalysisContext&, const std::string& why) override {
    outcome_.error = why;
    return kExitReportFailed;
  }

  int reportFailed(AnalysisContext&) override {
    outcome_.error = "the report is incomplete";
    return kExitReportFailed;
  }

  int finish(AnalysisContext& context) override {
    outcome_.report = context.reportFile.contents();
    const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
    if (request_.plot) outcome_.plot = renderMissingPlot(plotInputFromRun(context, asRead));
    // A table too large to keep leaves its record empty: what is built on it would be wrong.
    if (context.equivalenceTablesCut) {
      outcome_.outputRefusal = "the tables of equivalents are too large to keep";
      return kExitCompleted;
    }
    outcome_.json = renderJsonResults(context, kQeltaVersion);
    if (request_.reducedMatrix) {
      const TaxonReduction reduction = reduceRunTaxa(context);
      std::string why;
      const auto text = renderReducedMatrix(
          {asRead, context.characterCount, context.description, reduction.retained}, why);
      if (text) {
        outcome_.reducedMatrix = *text;
      } else {
        outcome_.outputRefusal = why;
      }
    }
    return kExitCompleted;
  }

 private:
  int refuse(const std::string& message) {
    outcome_.error = message;
    return kExitUsage;
  }

  const LibraryRequest& request_;
  const std::string& dataFileName_;
  const std::string shownName_;
  MemoryConsole& console_;
  const ReplicateProgress& progress_;
  LibraryOutcome& outcome_;
};

// Removes the cells' file when the run ends, however it ends.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::string path) : path_(std::move(path)) {}
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
  ~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

 private:
  std::string path_;
};

}  // namespace

LibraryOutcome runLibraryAnalysis(const LibraryRequest& request, Clock& clock,
                                  const ReplicateProgress& progress) {
  LibraryOutcome outcome;
  std::string dataFileName = request.dataFileName;
  std::optional<RemovedAtEnd> cellsFile;
  if (request.cells) {
    std::string why;
    const auto text = nexusFromCellTable(*request.cells, why);
    if (!text) {
      outcome.error = why;
      return outcome;
    }
    dataFileName = request.cellsFileName;
    cellsFile.emplace(dataFileName);
    if (!writeWholeFile(dataFileName, *text, why)) {
      outcome.error = why;
      return outcome;
    }
  }
  MemoryConsole console;
  // The context holds the whole matrix; it lives on the heap rather than the stack.
  auto context = std::make_unique<AnalysisContext>(console, clock);
  context->run.version = kQeltaVersion;
  LibraryEntry entry(request, dataFileName, console, progress, outcome);
  outcome.completed = runSequence(*context, entry) == kExitCompleted;
  return outcome;
}

}  // namespace qelta
