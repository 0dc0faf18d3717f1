// The JSON of every golden run, written through the command line, parsed and held against the
// numbers of the run's report: names, counts, types, censuses, both tables, the recoding lines
// and the randomisation results.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/golden_commands.h"
#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

using Json = nlohmann::json;

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// `text` as a regular expression that matches it literally.
std::string literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// Each of `lines` (regular expressions for whole lines) found in the report in this order.
void expectLinesInOrder(const std::string& report, const std::vector<std::string>& lines) {
  std::size_t from = 0;
  for (const std::string& line : lines) {
    std::smatch match;
    const std::regex pattern("(^|\r\n)" + line + "\r\n");
    const std::string rest = report.substr(from);
    if (!std::regex_search(rest, match, pattern)) {
      ADD_FAILURE() << "not in the report after offset " << from << ": " << line;
      return;
    }
    from += static_cast<std::size_t>(match.position(0) + match.length(0)) - 2;
  }
}

std::vector<std::string> tableLines(const Json& table) {
  std::vector<std::string> lines;
  for (const Json& row : table) {
    std::string items;
    int shown = 0;
    for (const Json& entry : row["equivalents"]) {
      if (++shown > 11) break;
      items += std::to_string(entry["taxon"].get<int>()) + entry["class"].get<std::string>() +
               (entry["same_node"].get<bool>() ? "*" : "") +
               (entry["no_informative_data"].get<bool>() ? "!" : "") + " ";
    }
    lines.push_back(" ?" + std::to_string(row["taxon"].get<int>()) + " +" +
                    literal(fixed(row["missing_percent"].get<double>(), 2)) + "% \\(" +
                    std::to_string(row["missing"].get<int>()) +
                    "\\) *: " + (items.empty() ? "None" : literal(items)));
  }
  return lines;
}

std::string randomisationLine(const std::string& name, const Json& index, int decimals) {
  std::string line = literal(name) + " = *" + literal(fixed(index["observed"], 4)) + " \\(p = *" +
                     literal(fixed(index["p"], decimals)) + ", expected = *";
  line += index["expected"].is_null() ? ".*" : literal(fixed(index["expected"], 4));
  return line + "\\)";
}

void expectJsonMatchesReport(const Json& json, const std::string& report,
                             const std::string& format) {
  EXPECT_EQ(json["program"], "qelta3");
  EXPECT_EQ(json["version"], QELTA_PROJECT_VERSION);
  EXPECT_EQ(json["data_file"], "data.txt");
  EXPECT_EQ(json["format"], format);

  const auto taxa = json["taxa"].size();
  const int characters = json["characters"];
  std::vector<std::string> head = {std::to_string(taxa) + " Taxa and " +
                                   std::to_string(characters) + " characters"};
  std::string title;
  // A legacy title keeps the blank that stands before it on the counts line.
  if (!json["title"].is_null())
    title.append(" ?").append(literal(json["title"].get<std::string>()));
  head.push_back(title);
  head.push_back("");
  head.push_back("Terminal Taxa");
  for (std::size_t i = 0; i < taxa; ++i) {
    head.push_back(" +" + std::to_string(i + 1) + " = " +
                   literal(json["taxa"][i].get<std::string>()) + " ");
  }
  expectLinesInOrder(report, head);

  std::string types;
  for (const Json& type : json["character_types"]) types += type.get<std::string>();
  EXPECT_EQ(types.size(), static_cast<std::size_t>(characters));
  const auto typeRow = report.find("\r\nType:");
  ASSERT_NE(typeRow, std::string::npos);
  const std::string shown =
      report.substr(typeRow + 7, report.find("\r\n", typeRow + 2) - typeRow - 7);
  EXPECT_TRUE(types.starts_with(shown)) << shown;

  const Json& original = json["census"]["original"];
  const Json& recoded = json["census"]["recoded"];
  EXPECT_EQ(original["missing_per_taxon"].size(), taxa);
  EXPECT_EQ(original["missing_per_character"].size(), static_cast<std::size_t>(characters));
  std::uint64_t perTaxon = 0;
  for (const Json& count : original["missing_per_taxon"]) perTaxon += count.get<std::uint64_t>();
  std::uint64_t perCharacter = 0;
  for (const Json& count : original["missing_per_character"]) {
    perCharacter += count.get<std::uint64_t>();
  }
  EXPECT_EQ(perTaxon, original["total_missing"].get<std::uint64_t>());
  EXPECT_EQ(perCharacter, original["total_missing"].get<std::uint64_t>());
  const std::string comparisons = "Uninformative between-taxon pairwise comparisons = ";
  std::vector<std::string> census = {" Matrix contains no Missing entries"};
  if (original["total_missing"] != 0) {
    census = {
        std::to_string(original["total_missing"].get<int>()) + " missing entries \\(.*",
        comparisons + std::to_string(original["uninformative_comparisons"].get<int>()) + " \\(.*"};
  }

  const Json& recodedTable = json["equivalence"]["recoded"];
  if (recodedTable.is_null()) {
    EXPECT_EQ(recoded["uninformative_comparisons"], original["uninformative_comparisons"]);
    EXPECT_NE(report.find("No additional Uninformative data found"), std::string::npos);
  } else {
    census.push_back(comparisons + std::to_string(recoded["uninformative_comparisons"].get<int>()) +
                     " \\(.*");
  }
  expectLinesInOrder(report, census);

  std::vector<std::string> tables = tableLines(json["equivalence"]["original"]);
  ASSERT_EQ(tables.size(), taxa);
  for (std::size_t i = 0; i < taxa; ++i) {
    EXPECT_EQ(json["equivalence"]["original"][i]["missing"], original["missing_per_taxon"][i]);
  }
  for (const Json& change : json["recoding"]) {
    tables.push_back(change.contains("to")
                         ? " Recoded T" + std::to_string(change["taxon"].get<int>()) + " C" +
                               std::to_string(change["character"].get<int>()) + " -> " +
                               literal(change["to"].get<std::string>())
                         : " Character " + std::to_string(change["character"].get<int>()) +
                               " is parsimony uninformative");
  }
  if (!recodedTable.is_null()) {
    for (const std::string& line : tableLines(recodedTable)) tables.push_back(line);
  }
  expectLinesInOrder(report, tables);

  const Json& randomisation = json["randomisation"];
  if (report.find("*** Distribution of Missing Entries") == std::string::npos) {
    EXPECT_TRUE(randomisation.is_null());
    return;
  }
  ASSERT_FALSE(randomisation.is_null());
  EXPECT_EQ(randomisation["seed"], 12345);
  const int replicates = randomisation["replicates"];
  const int decimals = std::max(3, static_cast<int>(std::to_string(replicates).size()));
  expectLinesInOrder(
      report, {randomisationLine("Matrix Concentration", randomisation["matrix"], decimals),
               randomisationLine("Taxon Concentration", randomisation["taxon"], decimals),
               randomisationLine("Character Concentration", randomisation["character"], decimals)});
}

class JsonResultsTest : public testing::InTempDir {};

TEST_F(JsonResultsTest, EveryGoldenRunsJsonParsesAndMatchesItsReport) {
  for (const auto& [name, command] : testing::goldenCommands()) {
    SCOPED_TRACE(name);
    write("data.txt", testing::readWholeFile(testing::goldenDir() / name / "data.txt"));
    std::remove("report.txt");
    std::vector<std::string> arguments = command.options;
    for (const char* word : {"--json", "results.json", "data.txt", "report.txt"}) {
      arguments.push_back(word);
    }
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    testing::FixedClock clock;
    std::ostringstream errors;
    ASSERT_EQ(runAnalysis(parsed.options, clock, errors), kExitCompleted) << errors.str();
    const std::string text = read("results.json");
    ASSERT_TRUE(Json::accept(text)) << text;
    const std::string format = name.starts_with("nexus") ? "nexus"
                               : name.starts_with("tnt") ? "tnt"
                                                         : "legacy";
    expectJsonMatchesReport(Json::parse(text), read("report.txt"), format);
  }
}

}  // namespace
}  // namespace qelta
