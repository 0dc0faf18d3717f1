// The command line's side of the run: the checks of the files named, the answers from the
// options, and the messages and progress on standard error.
#include "app/command_line_entry.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/break_message.h"
#include "app/command_line.h"
#include "app/data_file_check.h"
#include "app/kept_taxa.h"
#include "app/outputs.h"
#include "app/reinsertion_run.h"
#include "app/run.h"
#include "console/break_key.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"
#include "missing/randomisation.h"
#include "platform/stream_input.h"
#include "reduction/deletions_table.h"
#include "reduction/taxon_reduction.h"

namespace qelta {

namespace {

// True when the two names lead to one file, whether it exists yet or not; "-" is the file the
// standard output is.
bool sameFile(const std::string& first, const std::string& second) {
  const auto firstFile = outputIdentity(first);
  if (firstFile && firstFile == outputIdentity(second)) return true;
  if (first == kStandardOutputName || second == kStandardOutputName) return false;
  std::error_code error;
  if (std::filesystem::equivalent(first, second, error) && !error) return true;
  const auto firstPath = std::filesystem::weakly_canonical(std::filesystem::absolute(first), error);
  if (error) return first == second;
  const auto secondPath =
      std::filesystem::weakly_canonical(std::filesystem::absolute(second), error);
  if (error) return first == second;
  return firstPath == secondPath;
}

// True when writing to `output` would write to the data file: "-" too, when the standard
// output is that file (opened for appending or read and write, say).
bool isInputFile(const AnalysisContext& context, const std::string& output) {
  if (output != kStandardOutputName) return isTheDataFile(context, output);
  const auto standardOutput = outputIdentity(output);
  const std::string& data = context.dataFileName;
  return standardOutput && standardOutput == outputIdentity(data == "-" ? "./-" : data);
}

// The reader's questions answered from the options. A message the reader shows before it
// waits goes to standard error, without the line about the break key.
class CommandLineQuestions final : public ReaderQuestions {
 public:
  CommandLineQuestions(const AnalysisContext& context, const RunOptions& options,
                       CommandLineConsole& console, std::ostream& errors)
      : context_(context), options_(options), console_(console), errors_(errors) {}

  std::optional<MultistateTreatment> askMultistateTreatment() override {
    if (options_.treatment) return options_.treatment;
    return context_.description.declaresOrdering ? MultistateTreatment::Mixed
                                                 : MultistateTreatment::AllUnordered;
  }
  bool waitForEnter() override {
    warned();
    return true;
  }
  void warned() override {
    for (const std::string& line : console_.takeLines()) {
      if (!line.empty() && !line.starts_with(kPressBreakPrefix)) {
        errors_ << kMessagePrefix << line << '\n';
      }
    }
  }

 private:
  static constexpr std::string_view kPressBreakPrefix = "Press Control-Break";

  const AnalysisContext& context_;
  const RunOptions& options_;
  CommandLineConsole& console_;
  std::ostream& errors_;
};

// The randomisation test's progress on standard error, for a terminal: one line redrawn as the
// share of replicates done grows, ended when the test is. The break key is honoured at every
// replicate, as the dialogue's counter honours it.
class ProgressLine {
 public:
  ProgressLine(std::ostream& errors, std::uint32_t replicates, bool shown)
      : errors_(errors), replicates_(replicates), shown_(shown) {}

  void operator()(std::uint32_t finished) {
    checkBreakKey();
    if (!shown_) return;
    const std::uint64_t percent = std::uint64_t{finished} * 100 / replicates_;
    if (percent == lastPercent_ && finished != replicates_) return;
    lastPercent_ = percent;
    errors_ << '\r' << kMessagePrefix << "testing by randomisation " << percent << "% (" << finished
            << " of " << replicates_ << ")";
    if (finished == replicates_) errors_ << '\n';
    errors_.flush();
  }

 private:
  std::ostream& errors_;
  std::uint32_t replicates_;
  bool shown_;
  std::uint64_t lastPercent_ = 101;
};

}  // namespace

CommandLineEntry::CommandLineEntry(const RunOptions& options, CommandLineConsole& console,
                                   std::ostream& errors, bool errorsOnTerminal)
    : options_(options),
      console_(console),
      errors_(errors),
      errorsOnTerminal_(errorsOnTerminal),
      showProgress_(errorsOnTerminal && !options.quiet),
      outputs_(options_) {}

void CommandLineEntry::tellOnBreak(ReportAtBreak state) const {
  // On a terminal the break key's "^C" stands where the cursor was, perhaps on the progress
  // line.
  std::string prefix(errorsOnTerminal_ ? 1 : 0, '\n');
  prefix.append(kMessagePrefix);
  qelta::tellOnBreak(BreakMessageStream::StandardError, prefix, state, options_.reportFileName);
}

std::optional<int> CommandLineEntry::openFiles(AnalysisContext& context) {
  tellOnBreak(ReportAtBreak::NoneWritten);
  const std::string& data = options_.dataFileName;
  if (isStreamName(data)) {
    // The standard input, a FIFO or a process substitution is read whole, then checked as a
    // file is.
    std::string content;
    std::string error;
    if (!readWholeStream(data, content, error)) {
      return refuse("File " + data + " cannot be read (" + error + ")", kExitReportFailed);
    }
    context.dataFile.openContent(std::move(content));
  } else if (!context.dataFile.open(data)) {
    return refuse(dataFileOpenFailure(context, data), kExitUsage);
  }
  // A NEXUS or TNT file is read whole by the check, with the read options applied.
  context.readOptions = options_.readOptions;
  const std::string why = dataFileRefusal(context);
  // A file that fails while it is read is no usage error: it ends the run as a failed read
  // later in the run does.
  if (context.dataFile.readFailed()) {
    return refuse("File " + data + " cannot be read", kExitReportFailed);
  }
  if (!why.empty()) {
    return refuse("Error in Input file " + data + " - " + why, kExitUsage);
  }
  for (const std::string& warning : context.description.warnings) {
    errors_ << kMessagePrefix << warning << '\n';
  }
  if (!options_.treesFileName.empty()) {
    std::string fault;
    trees_ = readTreesFile(options_.treesFileName, fault);
    if (!trees_) return refuse(fault, kExitUsage);
  }
  nameOutputsFromPrefix(options_, context.description.format,
                        trees_ ? std::optional(trees_->format) : std::nullopt);
  context.dataFileName = data;
  RunFacts& run = context.run;
  run.startedByDialogue = false;
  run.arguments = options_.arguments;
  const auto given = [&](const char* name) {
    const auto& names = options_.givenOptions;
    return std::find(names.begin(), names.end(), name) != names.end() ? ChoiceSource::Option
                                                                      : ChoiceSource::Default;
  };
  run.treatmentSource = options_.treatment ? ChoiceSource::Option : ChoiceSource::Default;
  run.gapSource = given("--gaps");
  run.polymorphismSource = given("--polymorphisms");
  context.replicates = options_.replicates;
  context.threads = options_.threads;
  context.seed = options_.seed ? *options_.seed : context.clock.seed();

  return claimOutputs(context);
}

std::optional<int> CommandLineEntry::claimOutputs(AnalysisContext& context) {
  const std::string& report = options_.reportFileName;
  if (report.empty()) return refuse("REPORT: a file name expected", kExitUsage);
  // No output may take the place of the data file, of the report or of another output.
  const std::vector<std::string> outputs = requestedOutputNames(options_);
  if (isInputFile(context, report)) {
    return refuse("File " + report + " is the input file", kExitUsage);
  }
  if (trees_ && report != kStandardOutputName && sameFile(report, options_.treesFileName)) {
    return refuse("File " + report + " is the tree file", kExitUsage);
  }
  for (auto output = outputs.begin(); output != outputs.end(); ++output) {
    if (isInputFile(context, *output)) {
      return refuse("File " + *output + " is the input file", kExitUsage);
    }
    if (trees_ && *output != kStandardOutputName && sameFile(*output, options_.treesFileName)) {
      return refuse("File " + *output + " is the tree file", kExitUsage);
    }
    if (sameFile(*output, report)) {
      return refuse("File " + *output + " is the report", kExitUsage);
    }
    if (std::any_of(outputs.begin(), output,
                    [&](const std::string& earlier) { return sameFile(earlier, *output); })) {
      return refuse("File " + *output + " is named for two outputs", kExitUsage);
    }
  }
  context.treatment = MultistateTreatment::NotAsked;
  const bool taken = report != kStandardOutputName && reportNameTaken(report);
  if (taken && !options_.force) {
    return refuse("File " + report + " already exists (--force replaces it)", kExitUsage);
  }
  // Without --force a report that appears at the name while the run goes on is kept too.
  const Replacement replacement = options_.force ? Replacement::Allowed : Replacement::Refused;
  if (!context.reportFile.create(report, replacement)) {
    return refuse("File " + report + " cannot be created (" + context.reportFile.error() + ")",
                  namesAFolder(report) ? kExitUsage : kExitReportFailed);
  }
  context.reportFileName = report;
  tellOnBreak(!context.reportFile.replacesByRename() ? ReportAtBreak::Incomplete
              : taken                                ? ReportAtBreak::LeftAsItWas
                                                     : ReportAtBreak::NoneWritten);
  std::string failed;
  std::string why;
  if (!outputs_.claim(failed, why)) {
    context.reportFile.discard();
    return refuse("File " + failed + " cannot be created (" + why + ")",
                  namesAFolder(failed) ? kExitUsage : kExitReportFailed);
  }
  return std::nullopt;
}

bool CommandLineEntry::readMatrix(AnalysisContext& context) {
  CommandLineQuestions questions(context, options_, console_, errors_);
  if (!qelta::readMatrix(context, questions)) return false;
  warnOfNoEffect(context);
  return true;
}

void CommandLineEntry::warnOfNoEffect(const AnalysisContext& context) {
  const auto given = [&](std::string_view name) {
    return std::find(options_.givenOptions.begin(), options_.givenOptions.end(), name) !=
           options_.givenOptions.end();
  };
  const auto warn = [&](std::string_view text) {
    errors_ << kMessagePrefix << kWarningPrefix << text << '\n';
  };
  if (given("--treatment") && context.treatment == MultistateTreatment::NotAsked) {
    warn("--treatment has no effect: the matrix has no third state");
  }
  const MatrixDescription& description = context.description;
  if (given("--polymorphisms") && description.cellSets.empty() &&
      !description.cellSetsReadAsMissing) {
    warn("--polymorphisms has no effect: the matrix has no polymorphic or uncertain cells");
  }
}
std::optional<int> CommandLineEntry::takeKeptTaxa(AnalysisContext& context) {
  if (const auto word = qelta::takeKeptTaxa(context, options_.keep)) {
    context.reportFile.discard();
    return refuse("--keep: no taxon is named or numbered \"" + *word + "\"", kExitUsage);
  }
  return std::nullopt;
}

bool CommandLineEntry::keepsMatrixAsRead() const {
  return outputsNeedMatrixAsRead(options_);
}

bool CommandLineEntry::answerRandomisationQuestion(AnalysisContext& context) {
  context.randomisationAnswer = options_.randomise ? 'y' : 'n';
  if (options_.randomise && !options_.seed) {
    errors_ << kMessagePrefix << "randomisation seed " << *context.seed << '\n';
  }
  return true;
}

void CommandLineEntry::testByRandomisation(AnalysisContext& context) {
  ProgressLine line(errors_, context.replicates, showProgress_);
  runRandomisationTest(context, std::ref(line));
}

int CommandLineEntry::runFailed(AnalysisContext& context, const std::string& why) {
  context.reportFile.discard();
  outputs_.discard();
  return refuse(why, kExitReportFailed);
}

int CommandLineEntry::reportFailed(AnalysisContext& context) {
  context.reportFile.discard();
  outputs_.discard();
  return refuse(
      "Error writing OUTPUT file " + context.reportFileName + " - the report is incomplete",
      kExitReportFailed);
}

// Nothing is put in place until the report and every output are whole; the report, which may
// find its name taken, goes first, so that then nothing at all is replaced.
int CommandLineEntry::finish(AnalysisContext& context) {
  if (!context.equivalenceTablesCut) {
    const std::string warning =
        outgroupWarning(reduceRunTaxa(context), context.description.taxonNames);
    if (!warning.empty()) errors_ << kMessagePrefix << warning << '\n';
  }
  if (trees_ && !context.equivalenceTablesCut) {
    ReinsertedTexts texts;
    const std::string fault = reinsertRunTaxa(context, options_, *trees_, texts, errors_);
    if (!fault.empty()) {
      context.reportFile.discard();
      outputs_.discard();
      return refuse(fault, kExitUsage);
    }
    outputs_.holdReinsertion(std::move(texts.trees), std::move(texts.placements));
  }
  if (!outputs_.write(context, errors_)) {
    context.reportFile.discard();
    outputs_.discard();
    return refuse("Nothing is replaced: the report and the other outputs are left as they were",
                  kExitReportFailed);
  }
  if (!context.reportFile.commit()) {
    outputs_.discard();
    if (context.reportFile.nameTaken()) {
      return refuse("File " + context.reportFileName + " already exists (--force replaces it)",
                    kExitUsage);
    }
    return refuse(
        "Error writing OUTPUT file " + context.reportFileName + " - the report is incomplete",
        kExitReportFailed);
  }
  tellOnBreak(ReportAtBreak::Written);
  return outputs_.commit(errors_) ? kExitCompleted : kExitReportFailed;
}

int CommandLineEntry::refuse(const std::string& message, int status) {
  errors_ << kMessagePrefix << message << '\n';
  return status;
}

}  // namespace qelta
