// Whole runs entered through the command line: every golden run gives the dialogue's report
// with the matching options, and the seed makes a randomisation test repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_runs.h"
#include "app/golden_commands.h"
#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/unprivileged.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

using testing::goldenCommands;
using testing::goldenDir;
using testing::readWholeFile;

class CommandLineRunTest : public testing::InTempDir {
 protected:
  // Runs the command line on data.txt into report.txt; `errors` gets standard error.
  int run(std::vector<std::string> options, std::string& errors, bool errorsOnTerminal = false) {
    return testing::runCommandLine(std::move(options), "data.txt", errors, errorsOnTerminal);
  }
};

// The report without its line that tells how the run was started.
std::string withoutStartedLine(std::string report) {
  // The match begins at the line break before "Started: ", so a report without that line comes
  // back unchanged.
  const std::size_t started = report.find("\r\nStarted: ");
  if (started != std::string::npos) {
    // The search for the end starts two characters on, past the line break that was matched; from
    // the match itself it would find that same break and erase nothing. One of the two breaks
    // stays, so the neighbouring lines do not run together.
    report.erase(started, report.find("\r\n", started + 2) - started);
  }
  return report;
}

// The dialogue's report of a golden run as the command line writes it: the same but for the
// lines that tell how the run was started and where the treatment came from.
std::string asTheCommandLineTellsIt(std::string report, const std::vector<std::string>& options) {
  // Built up to the full command as the report repeats it: {"--seed", "7"} gives "Started: qelta3
  // --seed 7 data.txt report.txt".
  std::string started = "Started: qelta3";
  // Stays empty when the options name no treatment, which later selects the wording for a default.
  std::string treatment;
  for (std::size_t k = 0; k < options.size(); ++k) {
    started += " " + options[k];
    if (options[k] == "--treatment" && k + 1 < options.size()) treatment = options[k + 1];
    // 12 is the length of "--treatment=", so only the value is left.
    if (options[k].starts_with("--treatment=")) treatment = options[k].substr(12);
  }
  started += " data.txt report.txt";
  // ASSERT_NE needs a function that returns void, and it leaves only this lambda: on a missing
  // text the failure is recorded, the report stays as it was and the outer function goes on.
  const auto replace = [&report](const std::string& from, const std::string& to) {
    const std::size_t at = report.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    report.replace(at, from.size(), to);
  };
  replace("Started: dialogue", started);
  // A report may hold no answer at all, when the matrix raised no multistate question; those not
  // found are passed over rather than failed.
  for (const char answer : {'1', '2', '3'}) {
    const std::string asked = std::string("(answer ") + answer + " in the dialogue)";
    if (report.find(asked) == std::string::npos) continue;
    // Without a --treatment the wording depends on the answer the dialogue was given: 3 stands for
    // a data file that declares ordering, 1 and 2 for one that does not.
    const std::string defaulted = answer == '3' ? "(default: the data file declares ordering)"
                                                : "(default: the data file declares no ordering)";
    replace(asked, treatment.empty() ? defaulted : "(--treatment " + treatment + ")");
  }
  return report;
}

TEST_F(CommandLineRunTest, EveryGoldenRunGivesTheDialoguesReport) {
  // The loop goes by the directories and not by the table of commands, so a golden directory added
  // without an entry in goldenCommands fails here instead of being passed over.
  for (const auto& entry : fs::directory_iterator(goldenDir())) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const auto command = goldenCommands().find(name);
    ASSERT_NE(command, goldenCommands().end()) << "a golden run without its command line";
    write("data.txt", readWholeFile(entry.path() / "data.txt"));
    std::string errors;
    EXPECT_EQ(run(command->second.options, errors), kExitCompleted);
    // The whole error text is compared, so a golden run that announces a seed or a warning must
    // have those lines in its table entry.
    EXPECT_EQ(errors, command->second.errors);
    EXPECT_EQ(read("report.txt"),
              asTheCommandLineTellsIt(readWholeFile(entry.path() / "report.txt"),
                                      command->second.options));
  }
}

TEST_F(CommandLineRunTest, TellsTheClocksSeedWhenNoneIsGiven) {
  write("data.txt", readWholeFile(goldenDir() / "unordered_with_test" / "data.txt"));
  std::string errors;
  EXPECT_EQ(run({}, errors), kExitCompleted);
  // The clock of runCommandLine is fixed, so the announced seed is the same on each run and the
  // report below can be compared whole.
  EXPECT_EQ(errors, "qelta3: randomisation seed 12345\n");
  EXPECT_EQ(read("report.txt"),
            asTheCommandLineTellsIt(
                readWholeFile(goldenDir() / "unordered_with_test" / "report.txt"), {}));
}

TEST_F(CommandLineRunTest, TheSameSeedRepeatsTheTestAndAnotherSeedDoesNot) {
  write("data.txt", readWholeFile(goldenDir() / "unordered_with_test" / "data.txt"));
  std::string errors;
  ASSERT_EQ(run({"--seed", "7"}, errors), kExitCompleted);
  // Kept as a copy because the next run deletes report.txt before it writes its own.
  const std::string first = read("report.txt");
  ASSERT_EQ(run({"--seed", "7"}, errors), kExitCompleted);
  EXPECT_EQ(read("report.txt"), first);
  ASSERT_EQ(run({"--seed", "8"}, errors), kExitCompleted);
  const std::string other = read("report.txt");
  const auto results = first.find("*** Distribution of Missing Entries");
  ASSERT_NE(results, std::string::npos);
  // The offset comes from the first report and cuts both, so all the text before the heading must
  // be identical for seeds 7 and 8.
  EXPECT_EQ(other.substr(0, results), first.substr(0, results));
  EXPECT_NE(other.substr(results), first.substr(results));
}

TEST_F(CommandLineRunTest, OneThreadAndSeveralGiveTheSameReport) {
  write("data.txt", readWholeFile(goldenDir() / "largest_matrix" / "data.txt"));
  std::string reports[2];
  for (const char* threads : {"1", "7"}) {
    std::string errors;
    // 40 replicates do not divide evenly among 7 threads, so the report must not depend on equal
    // shares.
    ASSERT_EQ(run({"--seed", "99", "--replicates", "40", "--threads", threads}, errors),
              kExitCompleted)
        << errors;
    // The started line repeats the --threads value and would differ between the two runs, so it is
    // taken out before the reports are compared.
    reports[threads[0] == '1' ? 0 : 1] = withoutStartedLine(read("report.txt"));
  }
  // Two reports without any randomisation test would also be equal; this makes sure that the test
  // ran.
  EXPECT_NE(reports[0].find("*** Distribution of Missing Entries"), std::string::npos);
  EXPECT_EQ(reports[0], reports[1]);
}

TEST_F(CommandLineRunTest, ShowsProgressOnATerminalUnlessQuiet) {
  write("data.txt", readWholeFile(goldenDir() / "unordered_with_test" / "data.txt"));
  std::string errors;
  ASSERT_EQ(run({"--seed", "1", "--replicates", "3"}, errors, true), kExitCompleted);
  // Each step begins with a carriage return to overwrite the one before, and only the last ends
  // the line. Percentages are cut, not rounded: 2 of 3 gives 66. The seed is given, so no seed
  // line comes first.
  EXPECT_EQ(errors,
            "\rqelta3: testing by randomisation 33% (1 of 3)"
            "\rqelta3: testing by randomisation 66% (2 of 3)"
            "\rqelta3: testing by randomisation 100% (3 of 3)\n");
  ASSERT_EQ(run({"--seed", "1", "--replicates", "3", "--quiet"}, errors, true), kExitCompleted);
  EXPECT_EQ(errors, "");
  ASSERT_EQ(run({"--seed", "1", "--replicates", "3"}, errors, false), kExitCompleted);
  EXPECT_EQ(errors, "");
}

TEST_F(CommandLineRunTest, APrefixNamesEveryOutputNotNamedByItsOwnOption) {
  const struct {
    const char* data;
    std::vector<std::string> options;
    // Every file expected beside the data file, sorted as plain strings and parted by spaces. An
    // output sent to "-" makes no file, and the reduced matrix takes the extension of its data
    // format.
    const char* files;
  } cases[] = {
      {"legacy.txt",
       {"--prefix", "out/run"},
       "out/run.deletions.tsv out/run.json out/run.reduced.txt out/run.report.txt out/run.svg"},
      {"matrix.nex",
       {"--prefix", "out/run", "--json", "mine.json", "--plot", "out/map.svg"},
       "mine.json out/map.svg out/run.deletions.tsv out/run.reduced.nex out/run.report.txt"},
      {"matrix.tnt",
       {"--prefix=out/run", "--reduced", "-"},
       "out/run.deletions.tsv out/run.json out/run.report.txt out/run.svg"},
  };
  const std::string nexus =
      "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=2;\nMATRIX\nA 01\nB 01\nC 11\n;\nEND;\n";
  // The same matrix as in the other formats, but this header gives characters before taxa: "2 3"
  // here against "3 2" in the legacy text.
  const std::string tnt = "xread\n2 3\nA 01\nB 01\nC 11\n;\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // Outputs of the case before would be listed with this one's, so each case starts with an
    // empty directory.
    fs::remove_all("out");
    fs::remove("mine.json");
    fs::create_directory("out");
    const std::string name = c.data;
    write(name, name.ends_with(".nex")   ? nexus
                : name.ends_with(".tnt") ? tnt
                                         : "3 2\r\nA 01\r\nB 01\r\nC 11\r\n");
    std::vector<std::string> arguments = c.options;
    // Only DATA is added; a second operand would be refused beside --prefix.
    arguments.push_back(name);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    testing::FixedClock clock;
    std::ostringstream errors;
    ASSERT_EQ(runAnalysis(parsed.options, clock, errors), kExitCompleted) << errors.str();
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      // Turns "./out/run.json" into "out/run.json", with forward slashes on every platform.
      const std::string file = entry.path().lexically_relative(".").generic_string();
      if (entry.is_regular_file() && file != name) files.push_back(file);
    }
    // Directory iteration has no fixed order, so the names are sorted before they are joined.
    std::sort(files.begin(), files.end());
    std::string listedFiles;
    for (const auto& file : files) listedFiles += (listedFiles.empty() ? "" : " ") + file;
    EXPECT_EQ(listedFiles, c.files);
    fs::remove(name);
  }
}

TEST_F(CommandLineRunTest, TellsOfOptionsTheMatrixMakesPointless) {
  // The first matrix holds only 0 and 1 and draws both warnings. A single 2, or a single cell
  // (01), is enough to silence the one that concerns it.
  const struct {
    const char* data;
    std::vector<std::string> options;
    const char* errors;
  } cases[] = {
      {"2 2\r\nA 01\r\nB 01\r\n",
       {"--treatment", "ordered", "--polymorphisms", "missing"},
       "qelta3: warning: --treatment has no effect: the matrix has no third state\n"
       "qelta3: warning: --polymorphisms has no effect: the matrix has no polymorphic or "
       "uncertain cells\n"},
      {"2 2\r\nA 02\r\nB 01\r\n", {"--treatment", "ordered"}, ""},
      {"#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=2;\nMATRIX\nA 0(01)\nB 01\n;\nEND;\n",
       {"--polymorphisms", "missing"},
       ""},
      {"#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=2;\nMATRIX\nA 0(01)\nB 01\n;\nEND;\n",
       {"--polymorphisms", "symbol"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    write("data.txt", c.data);
    std::vector<std::string> options = c.options;
    // Keeps the seed announcement out of the error text, which is compared whole.
    options.push_back("--no-randomise");
    std::string errors;
    EXPECT_EQ(run(options, errors), kExitCompleted) << errors;
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(CommandLineRunTest, ADataFileThatMayNotBeReadSaysSo) {
  write("data.txt", "2 2\r\nA 01\r\nB 01\r\n");
  fs::permissions("data.txt", fs::perms::none);
  // A privileged user can read the file whatever its permission bits say, so the run is made as an
  // ordinary one. The lambda folds exit status and message into one result.
  EXPECT_TRUE(testing::asOrdinaryUser([&] {
    std::string errors;
    return run({}, errors) == kExitUsage &&
           errors == "qelta3: File data.txt cannot be read (permission denied)\n";
  }));
  fs::permissions("data.txt", fs::perms::owner_all);
}

TEST_F(CommandLineRunTest, DefaultTreatmentFollowsTheDataFile) {
  // A "2" asks the multistate question: unordered without an "ordered" line, mixed with one.
  const struct {
    const char* data;
    const char* line;
  } cases[] = {
      {"2 2\r\nA 02\r\nB 01\r\n", "All multistate characters are treated as unordered\r\n"},
      {"2 2\r\nA 02\r\nB 01\r\nordered\r\n2\r\n",
       "Multistate characters are mixed ordered and unordered\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    write("data.txt", c.data);
    std::string errors;
    EXPECT_EQ(run({}, errors), kExitCompleted);
    EXPECT_NE(read("report.txt").find(c.line), std::string::npos) << read("report.txt");
  }
}

// Taxa 3 and 6 differ only where 3 holds a gap, in the character 0 0 - 1 - 0: with gaps as
// a state that character is informative and the two are no equivalents; with gaps as a symbol
// it has one shared state, is made wholly missing, and taxon 6 goes.
TEST_F(CommandLineRunTest, GapsAsAStateAsAskedOrAsTheDataFileDeclares) {
  const std::string rows = "T1 000\nT2 001\nT3 -11\nT4 110\nT5 -10\nT6 011\n";
  const std::string legacy = "6 3\n" + rows;
  const std::string tnt = "nstates gaps;\nxread\n3 6\n" + rows + ";\nproc /;\n";
  const std::string nexus =
      "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=6 NCHAR=3;\nFORMAT GAP=-;\nMATRIX\n" + rows +
      ";\nEND;\nBEGIN ASSUMPTIONS;\nOPTIONS GAPMODE=NEWSTATE;\nEND;\n";
  // An option beats the declaration in the file: the last two files declare gaps a state, yet
  // --gaps symbol and --gaps missing win and taxon 6 goes again.
  const struct {
    // A reference, so the strings above must outlive the table.
    const std::string& data;
    std::vector<std::string> options;
    // As a state the gap occurs twice in the first character beside three 0s and one 1, which
    // makes two shared states; otherwise only 0 is shared.
    bool deletesTaxon6;
    const char* gaps;
  } cases[] = {
      {legacy, {}, true, "Gaps: the symbol -, neither state nor missing (default)"},
      {legacy, {"--gaps", "state"}, false, "Gaps: one more state (--gaps state)"},
      {tnt, {}, false, "Gaps: one more state (the data file declares it)"},
      {nexus, {}, false, "Gaps: one more state (the data file declares it)"},
      {tnt,
       {"--gaps=symbol"},
       true,
       "Gaps: the symbol -, neither state nor missing (--gaps symbol)"},
      {nexus, {"--gaps", "missing"}, true, "Gaps: missing entries (--gaps missing)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.substr(0, 14) + ::testing::PrintToString(c.options));
    write("data.txt", c.data);
    std::string errors;
    ASSERT_EQ(run(c.options, errors), kExitCompleted) << errors;
    const std::string report = read("report.txt");
    EXPECT_EQ(report.find("Delete 6 (T6)") != std::string::npos, c.deletesTaxon6) << report;
    // The line breaks on both sides make the whole line match, not just a part of it.
    EXPECT_NE(report.find(std::string("\r\n") + c.gaps + "\r\n"), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace qelta
