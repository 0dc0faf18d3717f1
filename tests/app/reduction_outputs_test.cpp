// Safe taxonomic reduction through the command line: the reduced matrix of every golden run,
// written in each format and read back through the program's own reading; the table of
// deletions, the JSON keys and the line on standard error; outputs that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_runs.h"
#include "app/golden_commands.h"
#include "app/run.h"
#include "reduction/read_back.h"
#include "reduction/reduced_matrix.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

using testing::goldenCommands;
using testing::goldenDir;
using testing::readBack;
using testing::readWholeFile;

// Runs the command line in a temporary folder and checks the outputs of the reduction against one
// another. The table of deletions tells which taxa should remain and the JSON which types the
// characters were given; the reduced matrix is then read back and compared with the data on both
// counts. Reduced files in NEXUS are also given to DendroPy, so that the program's own reader is
// not the only judge. Smaller tests fix the exact text of a worked example, the refusals made
// before anything is written, and the effect of keeping taxa.
constexpr const char* kWorkedExample =
    "7 6 Worked example\r\n"
    "Alpha 001100\r\n"
    "Beta ?01100\r\n"
    "Gamma 001100\r\n"
    "Delta 110011\r\n"
    "Zeta 110011\r\n"
    "Theta 1100?1\r\n"
    "Eps ??????\r\n";

class ReductionOutputsTest : public testing::InTempDir {
 protected:
  // Runs the command line on `data` into report.txt; `errors` gets standard error.
  int run(std::vector<std::string> arguments, const std::string& data, std::string& errors) {
    return testing::runCommandLine(std::move(arguments), data, errors);
  }

  // The taxa a table of deletions leaves, out of n.
  static std::vector<std::uint16_t> retainedBy(const std::string& table, int taxa) {
    // Indexed by taxon number, which starts at 1, so there is one place more than taxa and place 0
    // stays unused.
    std::vector<bool> deleted(static_cast<std::size_t>(taxa) + 1, false);
    std::istringstream lines(table);
    std::string line;
    // The heading is read and dropped first, as stoul would throw on it. In the rows below, stoul
    // stops at the tab after the number: "2\tBeta" marks taxon 2. With taxa 2, 3, 5, 6 and 7 of 7
    // deleted, 1 and 4 are returned.
    std::getline(lines, line);
    while (std::getline(lines, line)) deleted[std::stoul(line)] = true;
    std::vector<std::uint16_t> retained;
    for (int taxon = 1; taxon <= taxa; ++taxon) {
      if (!deleted[static_cast<std::size_t>(taxon)]) {
        retained.push_back(static_cast<std::uint16_t>(taxon));
      }
    }
    return retained;
  }

  // The types a run gave the characters, from its JSON, as the reduced file is to declare
  // them: when it gave none, those the data file declared.
  static std::vector<CharacterType> typesOfRun(const std::string& json,
                                               const MatrixDescription& original) {
    // The JSON must hold both keys used below: on a const value, operator[] cannot add a missing
    // key and its behaviour is undefined.
    const nlohmann::json run = nlohmann::json::parse(json);
    if (run["treatment"] == "not_asked") return original.declaredTypes;
    std::vector<CharacterType> types;
    for (const auto& type : run["character_types"]) {
      types.push_back(type == "O" ? CharacterType::Ordered : CharacterType::Unordered);
    }
    return types;
  }

  // The reduced file holds the retained rows of the file it came from, cell for cell, with
  // their names, the title and the types the run gave the characters.
  static void expectReducedFrom(const testing::ReadBack& original, const std::string& reduced,
                                const std::vector<std::uint16_t>& retained,
                                const std::vector<CharacterType>& types) {
    const auto back = readBack(reduced);
    // ASSERT leaves only this helper, not the test that called it, so the caller goes on to its
    // next file after a failure.
    ASSERT_TRUE(back->complete) << back->refusal << "\n" << reduced;
    const MatrixDescription& from = original.context.description;
    const MatrixDescription& to = back->context.description;
    EXPECT_EQ(to.format, from.format);
    // Both counts are settled before the loop, which uses them to index rows and names.
    ASSERT_EQ(back->context.taxonCount, retained.size());
    ASSERT_EQ(back->context.characterCount, original.context.characterCount);
    for (std::size_t k = 0; k < retained.size(); ++k) {
      // Rows are numbered from 1 and names from 0. With taxa 1 and 4 retained, row 2 of the
      // reduced file must equal row 4 of the original, and its name is the original's at index 3.
      EXPECT_EQ(back->row(static_cast<int>(k + 1)), original.row(retained[k]));
      EXPECT_EQ(to.taxonNames[k], from.taxonNames[retained[k] - 1U]);
    }
    EXPECT_EQ(to.title, from.title);
    // An ordering is declared exactly when there are types to declare; an empty list must leave
    // the declaration out.
    EXPECT_EQ(to.declaresOrdering, !types.empty());
    EXPECT_EQ(to.declaredTypes, types);
  }
};

// Another program's reading of a NEXUS file: DendroPy's (Debian's python3-dendropy), as taxa
// and cells in JSON.
std::string readWithDendroPy(const std::string& path) {
  // Standard error is joined to the output, so a failure of the script shows up in the text the
  // caller prints. The path stands in single quotes and must not contain one.
  const std::string command = "/usr/bin/python3 '" + std::string(QELTA_TEST_DATA_DIR) +
                              "/read_with_dendropy.py' '" + path + "' 2>&1";
  std::string output;
  // If the command cannot be started the output stays empty, which the caller then rejects because
  // it is not JSON.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got = 0; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    pclose(pipe);
  }
  return output;
}

// A name or a cell as a NEXUS reader gives it back: an underscore read as a blank, the states
// of a set in any order.
std::string asNexusReads(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  // Only what lies between the brackets is sorted, so {10} and {01} both become {01}. The size
  // test leaves a lone bracket or an empty pair as it is.
  if (text.size() > 2 && (text.front() == '(' || text.front() == '{')) {
    std::sort(text.begin() + 1, text.end() - 1);
  }
  return text;
}

// DendroPy reads the reduced NEXUS file to the taxa and cells the program reads from it.
void expectDendroPyReads(const std::string& path) {
  const auto ours = readBack(testing::readWholeFile(path));
  ASSERT_TRUE(ours->complete) << ours->refusal;
  const std::string output = readWithDendroPy(path);
  // Parsing without exceptions gives a discarded value for bad text. The check for an array then
  // fails and shows what the script printed.
  const nlohmann::json theirs = nlohmann::json::parse(output, nullptr, false);
  ASSERT_TRUE(theirs.is_array()) << output;
  const AnalysisContext& read = ours->context;
  ASSERT_EQ(theirs.size(), read.taxonCount);
  for (int taxon = 1; taxon <= read.taxonCount; ++taxon) {
    // Each element holds the taxon's name and then its cells, both counted from 0, while taxa and
    // characters are counted from 1 here.
    const nlohmann::json& row = theirs[static_cast<std::size_t>(taxon - 1)];
    EXPECT_EQ(asNexusReads(row[0].get<std::string>()),
              asNexusReads(read.description.taxonNames[static_cast<std::size_t>(taxon - 1)]));
    ASSERT_EQ(row[1].size(), read.characterCount);
    for (int c = 1; c <= read.characterCount; ++c) {
      std::string cell = ours->cell(taxon, c);
      // Our reader gives ? and - whatever symbols the file declares, but DendroPy gives back the
      // file's own, so ours are translated before comparing.
      if (cell == "?") cell = read.description.missingSymbol;
      if (cell == "-") cell = read.description.gapSymbol;
      EXPECT_EQ(asNexusReads(row[1][static_cast<std::size_t>(c - 1)].get<std::string>()),
                asNexusReads(cell))
          << "taxon " << taxon << ", character " << c;
    }
  }
}

TEST_F(ReductionOutputsTest, EveryGoldenRunsReducedMatrixReadsBackInEveryFormat) {
  // Each golden command is run on three files holding the same matrix, which makes any difference
  // between the formats show up under the same options.
  for (const auto& [name, command] : goldenCommands()) {
    SCOPED_TRACE(name);
    const std::string legacy = readWholeFile(goldenDir() / name / "data.txt");
    const auto original = readBack(legacy);
    ASSERT_TRUE(original->complete) << original->refusal;
    const AnalysisContext& asRead = original->context;

    // The golden data file itself, then the same matrix written as NEXUS and as TNT.
    std::vector<std::string> files = {legacy};
    for (const DataFormat format : {DataFormat::Nexus, DataFormat::Tnt}) {
      // With every taxon listed as retained, the writer of reduced matrices leaves nothing out and
      // so serves to convert the golden data to another format.
      std::vector<std::uint16_t> everyTaxon;
      for (int taxon = 1; taxon <= asRead.taxonCount; ++taxon) {
        everyTaxon.push_back(static_cast<std::uint16_t>(taxon));
      }
      MatrixDescription description = asRead.description;
      description.format = format;
      // The copied description still has the alphabet of the golden file, so TNT is given its 32
      // state symbols, 0 to 9 and then A to V.
      if (format == DataFormat::Tnt) description.alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
      std::string error;
      const auto text = renderReducedMatrix(
          {asRead.matrix, asRead.characterCount, description, everyTaxon}, error);
      ASSERT_TRUE(text.has_value()) << error;
      files.push_back(*text);
    }

    // The loop must go by reference: the golden file is recognised by its address in the list, and
    // a copy would match nothing, so its expected messages would be lost.
    for (const std::string& file : files) {
      // Only the golden file itself has the faults its run tells of.
      const std::string told = &file == &files.front() ? command.errors : "";
      const auto data = readBack(file);
      ASSERT_TRUE(data->complete) << data->refusal;
      write("data.in", file);
      // Copied because the three output options are added for each file, while the golden options
      // must stay as they are for the next.
      std::vector<std::string> arguments = command.options;
      for (const char* word :
           {"--reduced", "reduced.out", "--deletions", "deletions.tsv", "--json", "run.json"}) {
        arguments.push_back(word);
      }
      std::string errors;
      ASSERT_EQ(run(arguments, "data.in", errors), kExitCompleted) << errors;
      const std::string table = read("deletions.tsv");
      const std::vector<std::uint16_t> retained = retainedBy(table, asRead.taxonCount);
      // The number on standard error is checked against the table: taxa read less taxa left must
      // be the count of deletions told.
      EXPECT_EQ(errors, told + "qelta3: Safe taxonomic reduction: " +
                            std::to_string(asRead.taxonCount - retained.size()) + " of " +
                            std::to_string(asRead.taxonCount) + " taxa can be deleted\n");
      // The comparison is with the file just run, not with the golden one, since the format and
      // the declared types are to follow the input.
      expectReducedFrom(*data, read("reduced.out"), retained,
                        typesOfRun(read("run.json"), data->context.description));
      if (data->context.description.format == DataFormat::Nexus) expectDendroPyReads("reduced.out");
    }
  }
}

TEST_F(ReductionOutputsTest, WorkedExampleGivesItsTableFileJsonAndLine) {
  write("data.txt", kWorkedExample);
  std::string errors;
  ASSERT_EQ(run({"--no-randomise", "--reduced", "reduced.txt", "--deletions", "deletions.tsv",
                 "--json", "r.json"},
                "data.txt", errors),
            kExitCompleted);
  EXPECT_EQ(errors, "qelta3: Safe taxonomic reduction: 5 of 7 taxa can be deleted\n");
  // Gamma equals Alpha and Zeta equals Delta with nothing unknown, so the later of each pair goes
  // as A. Beta and Theta each have one unknown and go as C. Eps is wholly unknown and fits both
  // retained taxa, hence 1,4 in the last column and "no" for the same node.
  EXPECT_EQ(read("deletions.tsv"),
            "taxon\tname\tclass\tretained\tretained_name\tsame_node\tall_retained\n"
            "2\tBeta\tC\t1\tAlpha\tyes\t1\n"
            "3\tGamma\tA\t1\tAlpha\tyes\t1\n"
            "5\tZeta\tA\t4\tDelta\tyes\t4\n"
            "6\tTheta\tC\t4\tDelta\tyes\t4\n"
            "7\tEps\tC\t1\tAlpha\tno\t1,4\n");
  // The header's first number is the count of taxa left, while the characters and the title stay
  // as they were.
  EXPECT_EQ(read("reduced.txt"),
            "2 6 Worked example\r\n"
            "Alpha 001100\r\n"
            "Delta 110011\r\n");
  // The ordered kind of JSON keeps the keys as they stand in the file. The plain kind sorts them,
  // and the check on the last keys would then say nothing about the file.
  const auto json = nlohmann::ordered_json::parse(read("r.json"));
  EXPECT_EQ(json["retained"], nlohmann::ordered_json::parse("[1, 4]"));
  EXPECT_EQ(json["deletions"].size(), 5U);
  EXPECT_EQ(json["deletions"][4], nlohmann::ordered_json::parse(R"({"taxon": 7, "name": "Eps",
      "class": "C", "retained": 1, "retained_name": "Alpha", "same_node": false,
      "all_retained": [1, 4]})"));
  // The keys come last, after the results of the report, then the kept taxa and the run.
  auto last = json.end();
  // Each line steps back one key further from the end, so these four checks depend on their order.
  EXPECT_EQ((--last).key(), "run");
  EXPECT_EQ((--last).key(), "kept");
  EXPECT_EQ((--last).key(), "retained");
  EXPECT_EQ((--last).key(), "deletions");
  EXPECT_EQ(json["kept"], nlohmann::ordered_json::array());
}

TEST_F(ReductionOutputsTest, TheJsonTellsTheRunAsTheReportDoes) {
  write("data.txt", " 3 2\r\n\r\n\r\nBeta 01\r\nAlpha 0?\r\nGamma 1-\r\n");
  std::string errors;
  ASSERT_EQ(run({"--seed", "5", "--replicates", "9", "--keep", "Alpha", "--gaps", "state", "--json",
                 "r.json"},
                "data.txt", errors),
            kExitCompleted)
      << errors;
  const auto json = nlohmann::ordered_json::parse(read("r.json"));
  // Alpha was kept by name, but the JSON lists kept taxa by number, and Alpha is the second row.
  EXPECT_EQ(json["kept"], nlohmann::ordered_json::parse("[2]"));
  EXPECT_EQ(json["taxa"], nlohmann::ordered_json::parse(R"(["Beta", "Alpha", "Gamma"])"));
  // The command is the arguments joined by blanks, and both include the two file names that the
  // helper puts after the options. The version comes from the build, so the expected text is
  // pieced together around it.
  EXPECT_EQ(json["run"], nlohmann::ordered_json::parse(R"({"program": "qelta3",
      "version": ")" + std::string(QELTA_PROJECT_VERSION) +
                                                       R"(", "started": "command_line",
      "command": "qelta3 --seed 5 --replicates 9 --keep Alpha --gaps state --json r.json data.txt report.txt",
      "arguments": ["--seed", "5", "--replicates", "9", "--keep", "Alpha", "--gaps", "state",
                    "--json", "r.json", "data.txt", "report.txt"],
      "format": "legacy", "warnings": [], "treatment": "not_asked", "treatment_source": null,
      "ordering": null, "gaps": "state", "gaps_source": "option", "polymorphisms": "symbol",
      "polymorphisms_source": "default", "kept": [2],
      "randomisation": {"replicates": 9, "seed": 5}})"));
}

TEST_F(ReductionOutputsTest, NothingToDeleteIsSaidAndTheMatrixStaysWhole) {
  // Every character informative: the recoding changes nothing, and no two taxa are equivalent.
  const std::string data = "4 5\r\nA 00110\r\nB 00101\r\nC 11010\r\nD 11001\r\n";
  write("data.txt", data);
  std::string errors;
  ASSERT_EQ(run({"--reduced", "reduced.txt", "--deletions", "deletions.tsv"}, "data.txt", errors),
            kExitCompleted);
  EXPECT_EQ(errors, "qelta3: Safe taxonomic reduction: 0 of 4 taxa can be deleted\n");
  // With no deletions the table is still written, as its heading alone.
  EXPECT_EQ(read("deletions.tsv"),
            "taxon\tname\tclass\tretained\tretained_name\tsame_node\tall_retained\n");
  // Equality to the last byte holds because the data already has the form the program writes: no
  // title, one blank after each name and CRLF line ends.
  EXPECT_EQ(read("reduced.txt"), data);
}

TEST_F(ReductionOutputsTest, QuietRunsSayNothingAndTheReportIsUnchanged) {
  write("data.txt", kWorkedExample);
  std::string errors;
  // Randomisation is left out of both runs, so chance cannot make the reports differ.
  ASSERT_EQ(run({"--no-randomise"}, "data.txt", errors), kExitCompleted);
  // The report differs only in the line that tells the command line.
  const auto started = [](const std::string& report) {
    // Cuts from the label up to the line end, which stays, so the two reports keep the same number
    // of lines.
    const std::size_t at = report.find("Started: ");
    return report.substr(0, at) + report.substr(report.find("\r\n", at));
  };
  // Taken before the second run, which writes its report under the same name.
  const std::string plain = started(read("report.txt"));
  ASSERT_EQ(run({"--no-randomise", "--quiet", "--deletions", "d.tsv"}, "data.txt", errors),
            kExitCompleted);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(started(read("report.txt")), plain);
}

TEST_F(ReductionOutputsTest, AnOutputThatCannotBeCreatedFailsTheRunBeforeAnythingIsWritten) {
  write("data.txt", kWorkedExample);
  std::string errors;
  // d.tsv could have been created, but one impossible output stops the whole run, so neither it
  // nor the report may appear.
  EXPECT_EQ(run({"--quiet", "--reduced", "no/such/folder/r.txt", "--deletions", "d.tsv"},
                "data.txt", errors),
            kExitReportFailed);
  EXPECT_EQ(errors,
            "qelta3: File no/such/folder/r.txt cannot be created (no/such/folder/r.txt: No such "
            "file or directory)\n");
  EXPECT_FALSE(std::filesystem::exists("d.tsv"));
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

TEST_F(ReductionOutputsTest, NeverWrittenOverTheDataFileTheReportOrAnotherOutput) {
  // "./data.txt" and "data.txt" must count as one file, so comparing the names as text would not
  // do. The message repeats the name as the user spelled it, and where two outputs collide it is
  // the later one that is told.
  const struct {
    std::vector<std::string> options;
    const char* errors;
  } cases[] = {
      {{"--reduced", "./data.txt"}, "qelta3: File ./data.txt is the input file\n"},
      {{"--deletions", "data.txt"}, "qelta3: File data.txt is the input file\n"},
      {{"--reduced", "./report.txt"}, "qelta3: File ./report.txt is the report\n"},
      {{"--json", "out.json", "--deletions", "out.json"},
       "qelta3: File out.json is named for two outputs\n"},
      {{"--reduced", "both.txt", "--deletions", "./both.txt"},
       "qelta3: File ./both.txt is named for two outputs\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.errors);
    // Written afresh for each case, so a case that damaged the data could not make the next one
    // fail too.
    write("data.txt", kWorkedExample);
    std::string errors;
    EXPECT_EQ(run(test.options, "data.txt", errors), kExitUsage);
    EXPECT_EQ(errors, test.errors);
    EXPECT_EQ(read("data.txt"), kWorkedExample);
    EXPECT_FALSE(std::filesystem::exists("report.txt"));
  }
}

TEST(ReductionCommandLineTest, OneOutputAtMostOnTheStandardOutput) {
  // The third case gives --deletions before --json, yet the message names --json first: its order
  // is fixed and does not follow the command line.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--reduced", "-", "data.txt", "-"},
       "REPORT and --reduced cannot both be the standard output (-)"},
      {{"--reduced", "-", "--deletions", "-", "data.txt", "report.txt"},
       "--reduced and --deletions cannot both be the standard output (-)"},
      {{"--deletions", "-", "--json", "-", "data.txt", "report.txt"},
       "--json and --deletions cannot both be the standard output (-)"}};
  for (const auto& [arguments, message] : cases) {
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.action, CommandLineAction::Refuse);
    EXPECT_EQ(parsed.text, message);
  }
  // A single output may use the dash, and the parser hands it on unchanged as the file name.
  const ParsedCommandLine alone = parseCommandLine({"--reduced", "-", "data.txt", "report.txt"});
  EXPECT_EQ(alone.action, CommandLineAction::Run);
  EXPECT_EQ(alone.options.reducedFileName, "-");
}

// The worked example with Beta, a C equivalent of Alpha, first: the default outgroup goes.
constexpr const char* kBetaFirst =
    "7 6 Worked example\r\n"
    "Beta ?01100\r\n"
    "Alpha 001100\r\n"
    "Gamma 001100\r\n"
    "Delta 110011\r\n"
    "Zeta 110011\r\n"
    "Theta 1100?1\r\n"
    "Eps ??????\r\n";
// Expected even though the cases below run with --quiet: that option does not silence a warning.
constexpr const char* kOutgroupWarning =
    "qelta3: Warning: taxon 1 (Beta), the default outgroup of TNT and PAUP*, is deleted; --keep "
    "1 keeps it\n";

TEST_F(ReductionOutputsTest, KeptTaxaStayAndTheDeletedOutgroupIsToldOf) {
  write("data.txt", kBetaFirst);
  // The table column holds neighbouring rows without the heading, to be found somewhere in the
  // table. Once Beta is kept its own row goes, but Gamma is still deleted in favour of Alpha, not
  // of Beta.
  const struct {
    std::vector<std::string> options;
    const char* errors;
    const char* table;
  } cases[] = {
      {{}, kOutgroupWarning, "1\tBeta\tC\t2\tAlpha\tyes\t2\n3\tGamma\tA\t2\tAlpha\tyes\t2\n"},
      {{"--keep", "1"}, "", "3\tGamma\tA\t2\tAlpha\tyes\t2\n"},
      {{"--keep=Beta"}, "", "3\tGamma\tA\t2\tAlpha\tyes\t2\n"},
      // Gamma kept and equal to Alpha: Alpha goes in its place.
      {{"--keep", "1,Gamma"}, "", "2\tAlpha\tA\t3\tGamma\tyes\t3\n"},
      {{"--keep", "Beta", "--keep", "7"}, "", "3\tGamma\tA\t2\tAlpha\tyes\t2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> arguments = c.options;
    // Added after the options of the case, so the first case, which has none, runs with these
    // alone.
    for (const char* word : {"--quiet", "--no-randomise", "--deletions", "d.tsv"}) {
      arguments.push_back(word);
    }
    std::string errors;
    ASSERT_EQ(run(arguments, "data.txt", errors), kExitCompleted) << errors;
    EXPECT_EQ(errors, c.errors);
    const std::string table = read("d.tsv");
    EXPECT_NE(table.find(c.table), std::string::npos) << table;
    const std::string report = read("report.txt");
    // The report must carry the warning exactly when standard error does. An empty expected text
    // begins with the terminating zero, which stands for no warning.
    EXPECT_EQ(report.find("Warning: taxon 1") != std::string::npos, *c.errors != '\0');
  }
}

TEST_F(ReductionOutputsTest, AnUnknownKeptTaxonIsAUsageErrorAndWritesNoReport) {
  write("data.txt", kWorkedExample);
  // With seven taxa, 8 is just past the last number and 0 just before the first, while "alpha"
  // shows that the case of letters counts.
  for (const char* unknown : {"Omega", "8", "0", "alpha"}) {
    SCOPED_TRACE(unknown);
    std::string errors;
    // The valid Alpha comes first in the list, so the message must pick out the one entry that is
    // wrong.
    EXPECT_EQ(run({"--keep", std::string("Alpha,") + unknown}, "data.txt", errors), kExitUsage);
    EXPECT_EQ(errors,
              std::string("qelta3: --keep: no taxon is named or numbered \"") + unknown + "\"\n");
    EXPECT_FALSE(std::filesystem::exists("report.txt"));
  }
}

}  // namespace
}  // namespace qelta
