// The closing section of the report. Everything before it is the legacy report, unchanged; the
// section says in words what the table of equivalents lets go, and records how the run was
// made: the program, how it was started, the data file's format, each answer and where it came
// from, the taxa kept, and the randomisation test's replicates and seed.
#include "reduction/closing_section.h"

#include <cstdint>
#include <string_view>

#include "matrix/analysis_context.h"
#include "reduction/deletions_table.h"
#include "reduction/taxon_reduction.h"
#include "report/report_file.h"
#include "report/shell_words.h"

namespace qelta {

namespace {

// As wide as a line of the matrix listing.
constexpr std::size_t kLineWidth = 75;
// Starts the wrapped lines of the seniors and of the kept taxa; the list of retained taxa passes
// an empty indent instead.
constexpr std::string_view kContinuation = "    ";

// Appends the numbers to `line`, one blank before each, moving to a new line that starts with
// `indent` before a number that would pass column 75.
void appendWrapped(std::vector<std::string>& lines, std::string line,
                   const std::vector<std::uint16_t>& numbers, std::string_view indent) {
  // A line no longer than the indent counts as empty, so the first number gets no blank before it.
  // The list of retained taxa, which starts from "", thus begins in the first column.
  bool lineEmpty = line.size() <= indent.size();
  for (const std::uint16_t number : numbers) {
    const std::string word = std::to_string(number);
    const std::size_t blank = lineEmpty ? 0 : 1;
    // At 72 characters, 12 still fits (72 + 1 + 2 = 75), while 104 would reach 76 and moves to the
    // next line. An opening text that is already too long is put out by itself. Testing lineEmpty
    // keeps a line holding only the indent from being written.
    if (!lineEmpty && line.size() + blank + word.size() > kLineWidth) {
      lines.push_back(line);
      line = std::string(indent);
      lineEmpty = true;
    }
    if (!lineEmpty) line += ' ';
    line += word;
    lineEmpty = false;
  }
  // Runs even when there are no numbers, so the opening text is never lost; callers that want no
  // line for an empty list must test for that first.
  lines.push_back(line);
}

// Gives a taxon the same shape, number and then name in brackets, on both sides of a deletion
// line.
std::string named(const AnalysisContext& context, std::uint16_t taxon) {
  return std::to_string(taxon) + " (" +
         displayName(taxonName(context.description.taxonNames, taxon)) + ")";
}

// Builds the lines in report order: the count, one entry per deletion in the order of the
// reduction, any outgroup warning, and last the retained taxa, which are listed even when nothing
// can be deleted.
std::vector<std::string> deletionLines(const AnalysisContext& context,
                                       const TaxonReduction& reduction) {
  std::vector<std::string> lines;
  const std::size_t deleted = reduction.deletions.size();
  if (deleted == 0) {
    lines.emplace_back("No taxon can be deleted");
  } else {
    lines.push_back(std::to_string(deleted) + " of " + std::to_string(reduction.taxonCount) +
                    " taxa can be deleted without changing the most parsimonious trees of the "
                    "others");
  }
  for (const TaxonDeletion& deletion : reduction.deletions) {
    // The star after the equivalence class stands for sameNode.
    std::string line = "Delete " + named(context, deletion.taxon) + ": " +
                       deletion.equivalenceClass + (deletion.sameNode ? "*" : "") + " of " +
                       named(context, deletion.retained);
    // With fewer than two retained seniors there is no other one to add to the line. With seniors
    // 3, 8 and 11 and 3 as the one named, the line goes on with "; other retained seniors: 8 11".
    if (deletion.allRetained.size() < 2) {
      lines.push_back(line);
      continue;
    }
    std::vector<std::uint16_t> others;
    for (const std::uint16_t senior : deletion.allRetained) {
      if (senior != deletion.retained) others.push_back(senior);
    }
    appendWrapped(lines, line + "; other retained seniors:", others, kContinuation);
  }
  // An empty string means there is nothing to warn about, and no line is added.
  if (const std::string warning = outgroupWarning(reduction, context.description.taxonNames);
      !warning.empty()) {
    lines.push_back(warning);
  }
  lines.push_back("Retained: " + std::to_string(reduction.retained.size()));
  // appendWrapped would add a blank line for an empty list.
  if (!reduction.retained.empty()) appendWrapped(lines, "", reduction.retained, "");
  return lines;
}

// Legacy leaves the switch for the return below it, which also gives a result for a value outside
// the enumeration. Without a default label, a compiler can warn when a new format is not handled.
std::string_view formatName(DataFormat format) {
  switch (format) {
    case DataFormat::Nexus:
      return "NEXUS";
    case DataFormat::Tnt:
      return "TNT";
    case DataFormat::Legacy:
      break;
  }
  return "legacy";
}

std::string_view treatmentName(MultistateTreatment treatment) {
  switch (treatment) {
    case MultistateTreatment::AllOrdered:
      return "all ordered";
    case MultistateTreatment::AllUnordered:
      return "all unordered";
    case MultistateTreatment::Mixed:
      return "mixed";
    case MultistateTreatment::NotAsked:
      break;
  }
  return "not asked, no character holds a third state";
}

// The word as it follows --treatment in the report. NotAsked would come out as "mixed" here, but
// treatmentLine returns before it can ask.
std::string_view treatmentWord(MultistateTreatment treatment) {
  switch (treatment) {
    case MultistateTreatment::AllOrdered:
      return "ordered";
    case MultistateTreatment::AllUnordered:
      return "unordered";
    default:
      return "mixed";
  }
}

// Names the constructs by which a format can declare ordering, not the one found in the file, so
// the NEXUS text lists three. It makes sense only when the description declares ordering, which
// orderingLine checks first.
std::string_view declaredOrdering(DataFormat format) {
  switch (format) {
    case DataFormat::Nexus:
      return "Ordering: the data file's TYPESET, CTYPE or DEFTYPE";
    case DataFormat::Tnt:
      return "Ordering: the data file's ccode";
    case DataFormat::Legacy:
      break;
  }
  return "Ordering: the data file's ordered line";
}

std::string treatmentLine(const AnalysisContext& context) {
  const MultistateTreatment treatment = context.treatment;
  std::string line = "Treatment: " + std::string(treatmentName(treatment));
  // A question that was never put has no source to report, and treatmentWord has no word for it.
  if (treatment == MultistateTreatment::NotAsked) return line;
  switch (context.run.treatmentSource) {
    case ChoiceSource::Dialogue:
      // The enumerator's number is printed as the answer, so renumbering MultistateTreatment would
      // change what the report says.
      line += " (answer " + std::to_string(static_cast<int>(treatment)) + " in the dialogue)";
      break;
    case ChoiceSource::Option:
      line += " (--treatment " + std::string(treatmentWord(treatment)) + ")";
      break;
    case ChoiceSource::Default:
    // Both sources share one text, because the reason given depends on whether the file declares
    // ordering and not on which of the two was recorded.
    case ChoiceSource::DataFile:
      line += context.description.declaresOrdering
                  ? " (default: the data file declares ordering)"
                  : " (default: the data file declares no ordering)";
      break;
  }
  return line;
}

// Under mixed treatment, where the types of the characters came from.
std::string orderingLine(const AnalysisContext& context) {
  if (context.description.declaresOrdering) {
    return std::string(declaredOrdering(context.description.format));
  }
  return "Ordering: none declared by the data file, every character unordered";
}

// `option` is the full option text for the setting in force and is used only when the choice came
// from an option. A choice recorded as made in the dialogue reads as the default here, unlike in
// treatmentLine.
std::string sourceNote(ChoiceSource source, std::string_view option) {
  switch (source) {
    case ChoiceSource::Option:
      return " (" + std::string(option) + ")";
    case ChoiceSource::DataFile:
      return " (the data file declares it)";
    case ChoiceSource::Dialogue:
    case ChoiceSource::Default:
      break;
  }
  return " (default)";
}

std::string gapLine(const AnalysisContext& context) {
  const ReadOptions& options = context.readOptions;
  // Tested first, so missing is what gets reported should both flags be set. The option text in
  // each branch has to match the branch, since sourceNote prints it unchecked.
  if (options.gapsAsMissing) {
    return "Gaps: missing entries" + sourceNote(context.run.gapSource, "--gaps missing");
  }
  if (options.gapsAsState) {
    return "Gaps: one more state" + sourceNote(context.run.gapSource, "--gaps state");
  }
  return "Gaps: the symbol -, neither state nor missing" +
         sourceNote(context.run.gapSource, "--gaps symbol");
}

// Has the same form as gapLine but only two outcomes, as there is no treatment of such cells as a
// state.
std::string polymorphismLine(const AnalysisContext& context) {
  if (context.readOptions.polymorphismsAsMissing) {
    return "Polymorphic and uncertain cells: missing entries" +
           sourceNote(context.run.polymorphismSource, "--polymorphisms missing");
  }
  return "Polymorphic and uncertain cells: as they are, neither state nor missing" +
         sourceNote(context.run.polymorphismSource, "--polymorphisms symbol");
}

// Serves both as the test and as the text added in runLines, so a warning that already carries it
// does not get it twice.
constexpr std::string_view kWarningPrefix = "Warning: ";

}  // namespace

// Gathers the lines without writing them, and writeClosingSection puts them out. Most lines appear
// in every run; the warnings, the ordering and the randomisation test appear only when there is
// something to say.
std::vector<std::string> runLines(const AnalysisContext& context) {
  const RunFacts& run = context.run;
  std::vector<std::string> lines;
  lines.push_back("Program: qelta3 " + run.version);
  // The first that applies wins: the dialogue, then a ready-made text in startedBy, then a command
  // rebuilt from the arguments.
  if (run.startedByDialogue) {
    lines.emplace_back("Started: dialogue");
  } else if (!run.startedBy.empty()) {
    lines.push_back("Started: " + run.startedBy);
  } else {
    // The program name is put in front here, so run.arguments must hold only what follows it.
    // shellCommand gets the words separately rather than joined, so the bounds between arguments
    // are still known to it.
    std::vector<std::string> words = {"qelta3"};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    lines.push_back("Started: " + shellCommand(words));
  }
  lines.push_back("Data file format: " + std::string(formatName(context.description.format)));
  for (const std::string& warning : context.description.warnings) {
    lines.push_back(warning.starts_with(kWarningPrefix) ? warning
                                                        : std::string(kWarningPrefix) + warning);
  }
  lines.push_back(treatmentLine(context));
  // Only under mixed treatment do the characters' own types matter; the other treatments give all
  // of them one type.
  if (context.treatment == MultistateTreatment::Mixed) lines.push_back(orderingLine(context));
  lines.push_back(gapLine(context));
  lines.push_back(polymorphismLine(context));
  // Without this case appendWrapped would print the heading with nothing after it.
  if (run.keptTaxa.empty()) {
    lines.emplace_back("Kept on request: none");
  } else {
    appendWrapped(lines, "Kept on request:", run.keptTaxa, kContinuation);
  }
  // Replicates and seed are recorded only when the test has a result.
  if (context.randomisation) {
    lines.push_back("Randomisation test: " + std::to_string(context.randomisation->replicates) +
                    " replicates, seed " + std::to_string(context.randomisation->seed));
  }
  return lines;
}

// Writes straight to the context's report file, in order: the title between double rules, the
// deletions or the reason they are missing, then the run's facts under single rules and a closing
// double rule.
void writeClosingSection(AnalysisContext& context) {
  ReportFile& report = context.reportFile;
  report.endLine().text(kDoubleRule).endLine();
  report.text("Safe Taxonomic Reduction").endLine();
  report.text(kDoubleRule).endLine();
  // Has to be tested before reduceRunTaxa is called, which works out the deletions.
  // plotInputFromRun makes the same test and the same call, so the picture marks no taxa when the
  // report lists no deletions.
  if (context.equivalenceTablesCut) {
    report.text("The tables of equivalents are too large to keep: the deletions are not listed")
        .endLine();
  } else {
    // The returned lines own their text, so the reduction they were built from need not outlive
    // the call.
    for (const std::string& line : deletionLines(context, reduceRunTaxa(context))) {
      report.text(line).endLine();
    }
  }
  report.text(kSingleRule).endLine();
  report.text("Run").endLine();
  report.text(kSingleRule).endLine();
  // Stands outside the test above, so the facts of the run are recorded even when the deletions
  // are not listed.
  for (const std::string& line : runLines(context)) report.text(line).endLine();
  report.text(kDoubleRule).endLine();
}

}  // namespace qelta
