// Every question put to the user, its validation and its messages.
#include "app/dialogue.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/data_file_check.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"

namespace qelta {

namespace {

constexpr std::size_t kNameLength = 40;
// Enough of a line to hold the number of the multistate answer behind any sensible indent.
constexpr std::size_t kNumberLineLength = 256;

constexpr std::string_view kBannerRule = "       ?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=? ";
constexpr std::string_view kPressBreakOr = "Press Control-Break to abort or";
constexpr std::string_view kInputEnded =
    "Input ended before the question was answered - run abandoned";

bool readAnswer(AnalysisContext& context, std::string& line, std::size_t keep) {
  if (context.console.readLine(line, keep) == LineStatus::Read) return true;
  context.console.endLine();
  context.console.writeLine(kInputEnded);
  return false;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The answer to the multistate question when the first word of the line is a whole number of
// 1, 2 or 3 (a sign and leading zeros allowed); any other word, or number, is no answer.
std::optional<MultistateTreatment> menuChoice(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !isBlank(line[end])) ++end;
  std::string_view word = line.substr(at, end - at);
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  while (word.size() > 1 && word[0] == '0') word.remove_prefix(1);
  if (word == "1") return MultistateTreatment::AllOrdered;
  if (word == "2") return MultistateTreatment::AllUnordered;
  if (word == "3") return MultistateTreatment::Mixed;
  return std::nullopt;
}

void refuseDataFile(AnalysisContext& context, const std::string& name, std::string_view why) {
  context.console.writeLine("Error in Input file " + name + " - " + std::string(why));
  context.console.writeLine(kPressBreakOr);
  context.dataFile.close();
  context.taxonCount = 0;
  context.characterCount = 0;
}

bool isTheDataFile(const AnalysisContext& context, const std::string& name) {
  std::error_code error;
  return std::filesystem::equivalent(context.dataFileName, name, error) && !error;
}

}  // namespace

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
  console.writeLine("         Help: README.md and the manual page qelta3(1)");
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
    if (!readAnswer(context, name, kNameLength)) return false;
    if (!context.dataFile.open(name)) {
      clearPromptArea(context);
      console.writeLine("File " + name + " does not exist, try again");
      continue;
    }
    if (const auto why = checkDataFile(context)) {
      refuseDataFile(context, name, *why);
      continue;
    }
    context.dataFileName = name;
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
    if (!readAnswer(context, name, kNameLength)) return false;
    std::error_code error;
    // Existence is tested without opening the file, so that an unreadable file is not replaced
    // without the question.
    // A folder is no file to replace: it goes straight to "cannot be created".
    if (!name.empty() && std::filesystem::exists(name, error) &&
        !std::filesystem::is_directory(name, error)) {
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
    }
    if (name.empty() || !context.reportFile.create(name)) {
      clearPromptArea(context);
      console.writeLine("File " + name + " cannot be created, try again");
      continue;
    }
    context.reportFileName = name;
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
      if (!readAnswer(context, line, kNumberLineLength)) return std::nullopt;
    } while (line.find_first_not_of(" \t") == std::string::npos);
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
  std::string ignored;
  return readAnswer(context, ignored, 0);
}

}  // namespace qelta
