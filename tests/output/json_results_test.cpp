// The JSON of every golden run, written through the command line, parsed and held against the
// numbers of the run's report: names, counts, types, censuses, both tables, the recoding lines
// and the randomisation results.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/golden_commands.h"
#include "app/run.h"
#include "app/text_pattern.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

using Json = nlohmann::json;

// Replays each golden command with a JSON output added, so that one run yields both a JSON file
// and a text report, then rebuilds lines of the report from the JSON and looks for them in the
// report. The formatting helpers copy the report's column widths, so a wrong number and a wrong
// layout both show up as a line that can't be found. Each search walks the report once from the
// top, which makes the order of the expected lines part of the check.
std::string fixed(double value, int decimals, std::size_t width = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string padded(text);
  if (padded.size() < width) padded.insert(0, width - padded.size(), ' ');
  return padded;
}

// Lines are cut at CR LF and empty ones are kept, so an index here is the line's place in the
// report. Text after the last CR LF is dropped: "a\r\n\r\nb" gives "a" and "".
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Each of `patterns` (text_pattern.h, for whole lines) matched by a line of the report, in this
// order.
void expectLinesInOrder(const std::vector<std::string>& lines,
                        const std::vector<std::string>& patterns) {
  // Carried from pattern to pattern and moved past each match, so one report line can't satisfy
  // two patterns.
  std::size_t next = 0;
  for (const std::string& pattern : patterns) {
    while (next < lines.size() && !testing::matchesPattern(lines[next], pattern)) ++next;
    if (next == lines.size()) {
      // The search has used up the report by now, so every later pattern would fail as well; one
      // failure is enough.
      ADD_FAILURE() << "no line of the report, in order, matches: " << pattern;
      return;
    }
    ++next;
  }
}

// The first line of each row of a table as the report writes it.
std::vector<std::string> tableLines(const Json& table, int characters) {
  std::vector<std::string> lines;
  for (const Json& row : table) {
    const int taxon = row["taxon"];
    const int missing = row["missing"];
    // Numbers below 10 get a leading blank to fill two columns. The percentage fills six: 5
    // becomes "  5.00" and 100 becomes "100.00".
    std::string line(taxon < 10 ? 1 : 0, ' ');
    line.append(std::to_string(taxon)).append(" ").append(fixed(row["missing_percent"], 2, 6));
    line.append("% (").append(std::to_string(missing)).append(")");
    // The blanks after the bracket keep the colons aligned, and the second depends on the size of
    // the matrix. With 120 characters, 7 missing gets two blanks, 42 gets one and 100 none; with
    // 80 characters, 7 gets one.
    if (missing < 10) line += " ";
    if (missing < 100 && characters > 99) line += " ";
    line += " : ";
    int shown = 0;
    for (const Json& entry : row["equivalents"]) {
      // A row holds at most eleven equivalents; the twelfth adds only a star and ends it.
      if (++shown > 11) {
        line += "*";
        break;
      }
      // Taxon 4 of class "B" on the same node gives "4B* ", and "4B*! " if it also lacks
      // informative data. The closing blank stays, even after the last entry.
      line += std::to_string(entry["taxon"].get<int>()) + entry["class"].get<std::string>() +
              (entry["same_node"].get<bool>() ? "*" : "") +
              (entry["no_informative_data"].get<bool>() ? "!" : "") + " ";
    }
    lines.push_back(shown == 0 ? line + "None" : line);
  }
  return lines;
}

// The width of p is its decimals plus two, for the leading "0.": with three decimals, 0.05 is
// written "0.050". An expected value of null puts a star in its place.
std::string randomisationLine(const std::string& name, const Json& index, int decimals) {
  return name + " = " + fixed(index["observed"], 4, 6) +
         " (p = " + fixed(index["p"], decimals, static_cast<std::size_t>(decimals) + 2) +
         ", expected = " + (index["expected"].is_null() ? "*" : fixed(index["expected"], 4, 6)) +
         ")";
}

// `format` is the data file's; a legacy title keeps in the report the blank before it.
void expectJsonMatchesReport(const Json& json, const std::string& report,
                             const std::string& format) {
  const std::vector<std::string> lines = reportLines(report);
  EXPECT_EQ(json["program"], "qelta3");
  EXPECT_EQ(json["version"], QELTA_PROJECT_VERSION);
  EXPECT_EQ(json["data_file"], "data.txt");
  EXPECT_EQ(json["format"], format);

  const auto taxa = json["taxa"].size();
  const int characters = json["characters"];
  // Expected lines from the second line of the report on, which is why the comparison below reads
  // `lines[i + 1]`.
  std::vector<std::string> head = {std::to_string(taxa) + " Taxa and " +
                                   std::to_string(characters) + " characters"};
  if (!json["title"].is_null()) {
    head.push_back(std::string(format == "legacy" ? " " : "").append(json["title"]));
  }
  head.push_back("");
  head.push_back("Terminal Taxa");
  // The blanks right-align one- and two-digit numbers in eleven columns, and each name is followed
  // by a blank.
  for (std::size_t i = 1; i <= taxa; ++i) {
    head.push_back((i < 10 ? "          " : "         ") + std::to_string(i) + " = " +
                   json["taxa"][i - 1].get<std::string>() + " ");
  }
  // Must be fatal: the loop reads up to `lines[head.size()]`.
  ASSERT_GT(lines.size(), head.size());
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i + 1], head[i]);

  std::string types;
  for (const Json& type : json["character_types"]) types += type.get<std::string>();
  EXPECT_EQ(types.size(), static_cast<std::size_t>(characters));
  const auto typeRow = report.find("\r\nType:");
  ASSERT_NE(typeRow, std::string::npos);
  // "\r\nType:" is seven characters long, so the row's text starts at `typeRow + 7`. The search
  // for its end starts two further on, past the CR LF that was just matched.
  const std::string shown =
      report.substr(typeRow + 7, report.find("\r\n", typeRow + 2) - typeRow - 7);
  // Only a prefix is asked for, so the row may show fewer types than the JSON lists.
  EXPECT_TRUE(types.starts_with(shown)) << shown;

  const Json& original = json["census"]["original"];
  const Json& recoded = json["census"]["recoded"];
  EXPECT_EQ(original["missing_per_taxon"].size(), taxa);
  EXPECT_EQ(original["missing_per_character"].size(), static_cast<std::size_t>(characters));
  // The same missing entries are summed by taxon and by character; both sums must reach the one
  // total.
  std::uint64_t perTaxon = 0;
  for (const Json& count : original["missing_per_taxon"]) perTaxon += count.get<std::uint64_t>();
  std::uint64_t perCharacter = 0;
  for (const Json& count : original["missing_per_character"]) {
    perCharacter += count.get<std::uint64_t>();
  }
  EXPECT_EQ(perTaxon, original["total_missing"].get<std::uint64_t>());
  EXPECT_EQ(perCharacter, original["total_missing"].get<std::uint64_t>());
  const std::string comparisons = "Uninformative between-taxon pairwise comparisons = ";
  // A matrix without missing entries has this single line; otherwise the count and the comparisons
  // replace it. The recoded comparisons, if there are any, are added behind and so must come later
  // in the report.
  std::vector<std::string> census = {" Matrix contains no Missing entries"};
  if (original["total_missing"] != 0) {
    census = {
        std::to_string(original["total_missing"].get<int>()) + " missing entries (*",
        comparisons + std::to_string(original["uninformative_comparisons"].get<int>()) + " (*"};
  }

  // Null stands for a recoding that found nothing more, so the number of comparisons must then be
  // unchanged.
  const Json& recodedTable = json["equivalence"]["recoded"];
  if (recodedTable.is_null()) {
    EXPECT_EQ(recoded["uninformative_comparisons"], original["uninformative_comparisons"]);
    EXPECT_NE(report.find("No additional Uninformative data found"), std::string::npos);
  } else {
    census.push_back(comparisons + std::to_string(recoded["uninformative_comparisons"].get<int>()) +
                     " (*");
  }
  expectLinesInOrder(lines, census);

  std::vector<std::string> tables = tableLines(json["equivalence"]["original"], characters);
  // Fatal because the loop below indexes the JSON rows by taxon.
  ASSERT_EQ(tables.size(), taxa);
  for (std::size_t i = 0; i < taxa; ++i) {
    EXPECT_EQ(json["equivalence"]["original"][i]["missing"], original["missing_per_taxon"][i]);
  }
  // These lines go between the two tables in one list, so the report must show the original table,
  // the recoding and the recoded table in that order. An entry with "to" changes one cell; one
  // without it marks a whole character.
  for (const Json& change : json["recoding"]) {
    tables.push_back(change.contains("to")
                         ? " Recoded T" + std::to_string(change["taxon"].get<int>()) + " C" +
                               std::to_string(change["character"].get<int>()) + " -> " +
                               change["to"].get<std::string>()
                         : " Character " + std::to_string(change["character"].get<int>()) +
                               " is parsimony uninformative");
  }
  if (!recodedTable.is_null()) {
    for (const std::string& line : tableLines(recodedTable, characters)) tables.push_back(line);
  }
  expectLinesInOrder(lines, tables);

  const Json& randomisation = json["randomisation"];
  // The report decides: without this heading the JSON must hold null, and there is nothing further
  // to compare.
  if (report.find("*** Distribution of Missing Entries") == std::string::npos) {
    EXPECT_TRUE(randomisation.is_null());
    return;
  }
  ASSERT_FALSE(randomisation.is_null());
  EXPECT_EQ(randomisation["seed"], 12345);
  const int replicates = randomisation["replicates"];
  // As many decimals as the replicate count has digits, but at least three: 999 gives 3 and 10000
  // gives 5.
  const int decimals = std::max(3, static_cast<int>(std::to_string(replicates).size()));
  expectLinesInOrder(
      lines, {randomisationLine("Matrix Concentration", randomisation["matrix"], decimals),
              randomisationLine("Taxon Concentration", randomisation["taxon"], decimals),
              randomisationLine("Character Concentration", randomisation["character"], decimals)});
}

class JsonResultsTest : public testing::InTempDir {};

TEST_F(JsonResultsTest, EveryGoldenRunsJsonParsesAndMatchesItsReport) {
  for (const auto& [name, command] : testing::goldenCommands()) {
    SCOPED_TRACE(name);
    write("data.txt", testing::readWholeFile(testing::goldenDir() / name / "data.txt"));
    // The file names are the same for every golden run, so an old report is removed lest it be
    // compared with the next run's JSON.
    std::remove("report.txt");
    std::vector<std::string> arguments = command.options;
    for (const char* word : {"--json", "results.json", "data.txt", "report.txt"}) {
      arguments.push_back(word);
    }
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    // A fatal failure here ends the test and skips the remaining golden runs, while one inside
    // `expectJsonMatchesReport` only leaves that function and the loop goes on.
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    testing::FixedClock clock;
    std::ostringstream errors;
    ASSERT_EQ(runAnalysis(parsed.options, clock, errors), kExitCompleted) << errors.str();
    const std::string text = read("results.json");
    // Checks the syntax without throwing, so a malformed file fails with its text shown instead of
    // an exception from `parse`.
    ASSERT_TRUE(Json::accept(text)) << text;
    // The golden runs of other formats are named after them.
    const std::string format = name.starts_with("nexus_") ? "nexus"
                               : name.starts_with("tnt_") ? "tnt"
                                                          : "legacy";
    expectJsonMatchesReport(Json::parse(text), read("report.txt"), format);
  }
}

}  // namespace
}  // namespace qelta
