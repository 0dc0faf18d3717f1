// Every question put to the user, its validation and its messages.
#include "app/dialogue.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/break_message.h"
#include "app/data_file_check.h"
#include "app/word_wrap.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"

namespace qelta {

namespace {

// The longest path the system takes (PATH_MAX less its terminating NUL); a longer name could
// never be opened.
constexpr std::size_t kLongestName = 4095;
// A word longer than a data file number may be is no number; one more character tells.
constexpr std::size_t kLongestNumber = 32;

// The two empty rows under the banner: a warning about the data file shown there stays in
// sight while the prompt area below is cleared for the next questions.
constexpr Region kWarningArea{1, 12, 80, 13};
constexpr std::string_view kBannerRule = "       ?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=? ";
constexpr std::string_view kPressBreakOr = "Press Control-Break to abort or";
constexpr std::string_view kInputEnded =
    "Input ended before the question was answered - run abandoned";

bool answered(AnalysisContext& context, LineStatus status) {
  if (status == LineStatus::Read) return true;
  context.console.endLine();
  context.console.writeLine(kInputEnded);
  return false;
}

bool readAnswer(AnalysisContext& context, std::string& line, std::size_t keep) {
  return answered(context, context.console.readLine(line, keep));
}

// A name is its whole line. `tooLong` tells a line longer than any path, which names no file;
// the user is then told so and asked again.
bool readName(AnalysisContext& context, std::string& name, bool& tooLong) {
  if (!answered(context, context.console.readLineNotingCut(name, kLongestName, tooLong))) {
    return false;
  }
  if (tooLong) {
    clearPromptArea(context);
    context.console.writeLine("File name longer than " + std::to_string(kLongestName) +
                              " characters, try again");
  }
  return true;
}

// The answer to the multistate question when the line, its leading blanks passed over, begins
// with a whole number of 1, 2 or 3 (a sign and leading zeros allowed); any other word, or
// number, is no answer.
std::optional<MultistateTreatment> menuChoice(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && !isBlank(line[end])) ++end;
  if (end > kLongestNumber) return std::nullopt;
  std::string_view word = line.substr(0, end);
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  while (word.size() > 1 && word[0] == '0') word.remove_prefix(1);
  if (word == "1") return MultistateTreatment::AllOrdered;
  if (word == "2") return MultistateTreatment::AllUnordered;
  if (word == "3") return MultistateTreatment::Mixed;
  return std::nullopt;
}

// The report's refusal: the reason is told when it is a permission, which the user can mend;
// every other failure keeps the plain message.
std::string reportRefusal(const AnalysisContext& context, const std::string& name) {
  const std::string denied = std::string(": ") + std::strerror(EACCES);
  const bool permission = !name.empty() && context.reportFile.error().ends_with(denied);
  return "File " + name + " cannot be created" + (permission ? " (permission denied)" : "") +
         ", try again";
}

void refuseUnreadable(AnalysisContext& context, const std::string& name) {
  context.dataFile.close();
  context.taxonCount = 0;
  context.characterCount = 0;
  clearPromptArea(context);
  context.console.writeLine("File " + name + " cannot be read, try again");
}

// A failed read shows as a file cut short or a count missing: the read error is what to tell.
void refuseDataFile(AnalysisContext& context, const std::string& name, std::string_view why) {
  if (context.dataFile.readFailed()) {
    refuseUnreadable(context, name);
    return;
  }
  context.console.writeLine("Error in Input file " + name + " - " + std::string(why));
  context.console.writeLine(kPressBreakOr);
  context.dataFile.close();
  context.taxonCount = 0;
  context.characterCount = 0;
}

// A plain face shows each warning whole on a line of its own; a screen has its two rows.
void showReadWarnings(AnalysisContext& context) {
  const std::vector<std::string>& warnings = context.description.warnings;
  if (warnings.empty()) return;
  Console& console = context.console;
  if (!console.isTerminalFace()) {
    console.openRegion(kWarningArea);
    for (const std::string& warning : warnings) console.writeLine(warning);
    return;
  }
  console.openRegion(kWarningArea);
  const std::vector<std::string> rows =
      fitToRows(warnings, static_cast<std::size_t>(kWarningArea.right - kWarningArea.left + 1),
                static_cast<std::size_t>(kWarningArea.bottom - kWarningArea.top + 1));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (row > 0) console.endLine();
    console.write(rows[row]);
  }
}

}  // namespace

void tellOnBreak(AnalysisContext& context, ReportAtBreak state) {
  // The terminal face, put back, leaves the cursor at the start of the line below the screen;
  // a plain face may be in the middle of a prompt.
  tellOnBreak(BreakMessageStream::StandardOutput, context.console.isTerminalFace() ? "" : "\n",
              state, context.reportFileName);
}

void showBanner(AnalysisContext& context) {
  Console& console = context.console;
  console.clearScreen();
  console.endLine();
  console.writeLine(kBannerRule);
  console.endLine();
  console.writeLine("         QELTA3 : SAFE TAXONOMIC REDUCTION ");
  console.endLine();
  console.writeLine(kBannerRule);
  console.endLine();
  console.endLine();
  console.writeLine("         Safe Taxonomic Reduction and missing-entry analysis");
  console.writeLine("         of cladistic data matrices");
  console.writeLine("         Help: README.md, qelta3(1); the break key is Control-C");
  console.endLine();
  console.endLine();
}

void clearPromptArea(AnalysisContext& context) {
  context.console.openRegion(kPromptArea);
}

bool openDataFile(AnalysisContext& context) {
  Console& console = context.console;
  clearPromptArea(context);
  std::string name;
  for (;;) {
    console.write("Enter Input File Name: ");
    bool tooLong = false;
    if (!readName(context, name, tooLong)) return false;
    if (tooLong) continue;
    if (!context.dataFile.open(name)) {
      clearPromptArea(context);
      console.writeLine(dataFileOpenFailure(context, name) + ", try again");
      continue;
    }
    if (const std::string why = dataFileRefusal(context); !why.empty()) {
      refuseDataFile(context, name, why);
      continue;
    }
    if (context.dataFile.readFailed()) {
      refuseUnreadable(context, name);
      continue;
    }
    context.dataFileName = name;
    showReadWarnings(context);
    return true;
  }
}

bool createReportFile(AnalysisContext& context) {
  Console& console = context.console;
  context.treatment = MultistateTreatment::NotAsked;
  clearPromptArea(context);
  std::string name;
  std::string answer;
  for (;;) {
    console.write("Enter OUTPUT file name: ");
    bool tooLong = false;
    if (!readName(context, name, tooLong)) return false;
    if (tooLong) continue;
    // Existence is tested without opening the file, so that an unreadable file is not replaced
    // without the question. A name that was free then is never replaced: a file that appears
    // there during the run is kept.
    Replacement replacement = Replacement::Refused;
    const bool taken = reportNameTaken(name);
    if (taken) {
      if (isTheDataFile(context, name)) {
        clearPromptArea(context);
        console.writeLine("File " + name + " is the input file, try again");
        continue;
      }
      clearPromptArea(context);
      console.write("File " + name + " already exists. Overwrite? ");
      if (!readAnswer(context, answer, 1)) return false;
      if (answer != "y") {
        clearPromptArea(context);
        continue;
      }
      replacement = Replacement::Allowed;
    }
    // A typed "-" names a file like any other: the standard output is the command line's.
    if (name.empty() || !context.reportFile.create(name == "-" ? "./-" : name, replacement)) {
      clearPromptArea(context);
      console.writeLine(reportRefusal(context, name));
      continue;
    }
    context.reportFileName = name;
    tellOnBreak(context, !context.reportFile.replacesByRename() ? ReportAtBreak::Incomplete
                         : taken                                ? ReportAtBreak::LeftAsItWas
                                                                : ReportAtBreak::NoneWritten);
    return true;
  }
}

std::optional<MultistateTreatment> askMultistateTreatment(AnalysisContext& context) {
  Console& console = context.console;
  clearPromptArea(context);
  console.writeLine("Specify treatment of multistate characters");
  console.endLine();
  console.writeLine("      1. all ordered");
  console.writeLine("      2. all unordered");
  console.writeLine("      3. mixed");
  std::string line;
  for (;;) {
    console.openRegion(kAnswerWindow);
    console.write("Enter number: ");
    do {
      if (!answered(context, console.readLineAfterBlanks(line, kLongestNumber + 1))) {
        return std::nullopt;
      }
    } while (line.empty());
    if (const auto choice = menuChoice(line)) return choice;
  }
}

bool askRandomisationTest(AnalysisContext& context) {
  Console& console = context.console;
  clearPromptArea(context);
  std::string answer;
  for (;;) {
    console.write("Test for random distribution of missing entries? (y/n) ");
    if (!readAnswer(context, answer, 1)) return false;
    if (answer == "y" || answer == "n") {
      context.randomisationAnswer = answer[0];
      return true;
    }
    clearPromptArea(context);
    console.writeLine("You must enter (y)es or (n)o - use lower case");
  }
}

bool waitForEnter(AnalysisContext& context) {
  // Few keyboards have a Break key, and nothing else says that Enter goes on.
  if (context.console.isTerminalFace()) context.console.writeLine("(Control-C; Enter goes on)");
  std::string ignored;
  return readAnswer(context, ignored, 0);
}

void showRunFinished(AnalysisContext& context) {
  Console& console = context.console;
  console.endLine();
  console.writeLine("QELTA RUN FINISHED");
  console.writeLine("Report written to " + context.reportFileName);
}

}  // namespace qelta
