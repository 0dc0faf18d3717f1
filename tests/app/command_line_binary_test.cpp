// The built program run with each option and each bad use, as a script would run it: exit
// status, standard output, standard error and the files left in the folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/golden_commands.h"
#include "app/text_pattern.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

// A "2" for the multistate question and a "?" for the randomisation test.
constexpr const char* kData = "3 4 Scripted\r\nA 0120\r\nB 01?0\r\nC 0110\r\n";
// Serves as the report that must survive or be replaced, and, having no counts of taxa and
// characters, also as a data file that is refused.
constexpr const char* kOldReport = "an earlier report\r\n";
constexpr const char* kUsage = "usage: qelta3 [OPTIONS] DATA REPORT   (qelta3 --help tells more)\n";
// Stops before the rest of the header line, which holds the time of the run and differs each time.
// It fits just those runs whose data file is named data.txt.
constexpr const char* kReportStart = "QELTA3 : Safe Taxonomic Reduction for data.txt ";

// One run and all that can be seen of it from outside.
struct ProgramRun {
  const char* what;
  const char* arguments;  // shell words after the program name
  int status;
  const char* output;  // a pattern (text_pattern.h) for all of standard output
  const char* errors;  // a pattern for all of standard error
  // Compared as a whole, so a stray file fails the row as surely as a missing one. out.txt and
  // err.txt are not counted.
  const char* files;   // the folder's files afterwards, sorted, blank-separated
  // False also for a complete run whose report goes elsewhere, as with "-" or --prefix.
  bool reportIsNew;    // report.txt holds a complete new report
};

// The rows do not depend on each other, as the folder is emptied before each. The wording of the
// arguments also steers the test: "old.txt" or "link.txt" anywhere, "--force --seed" at the start
// and " -" at the end each change what is prepared or checked. In these rows status 1 goes with a
// file that cannot be read or created, and status 2 with bad arguments, refused file names or
// faulty data.
const ProgramRun kRuns[] = {
    {"a complete run", "--seed 1 data.txt report.txt", 0, "", "", "data.txt report.txt", true},
    {"options after the operands", "data.txt report.txt --seed=1 --treatment=ordered", 0, "", "",
     "data.txt report.txt", true},
    {"the seed from the clock", "data.txt report.txt", 0, "", "qelta3: randomisation seed *\n",
     "data.txt report.txt", true},
    {"no randomisation test, no seed", "--no-randomise --quiet data.txt report.txt", 0, "", "",
     "data.txt report.txt", true},
    {"the report on standard output", "--seed 1 data.txt -", 0,
     "QELTA3 : Safe Taxonomic Reduction for data.txt *\r\n", "", "data.txt", false},
    {"JSON on standard output", "--seed 1 --json - data.txt report.txt", 0,
     "{\n  \"program\": \"qelta3\",\n*\n}\n", "", "data.txt report.txt", true},
    {"JSON to a file", "--seed 1 --json out.json data.txt report.txt", 0, "", "",
     "data.txt out.json report.txt", true},
    {"JSON to a device that takes nothing", "--seed 1 --json /dev/full data.txt report.txt", 1, "",
     "qelta3: File /dev/full cannot be created (/dev/full: No space left on device)\n", "data.txt",
     false},
    {"help", "--help", 0, "Usage: qelta3 [OPTIONS] DATA REPORT\n*Safe Taxonomic Reduction *", "",
     "data.txt", false},
    {"version", "-V", 0, "qelta3 " QELTA_PROJECT_VERSION "\n", "", "data.txt", false},
    {"an unknown option", "--bogus data.txt report.txt", 2, "",
     "qelta3: unknown option --bogus\nqelta3: usage: *\n", "data.txt", false},
    {"no replicates", "--replicates 0 data.txt report.txt", 2, "",
     "qelta3: --replicates: a whole number from 1 to 1000000 expected, not \"0\"\nqelta3: usage: "
     "*\n",
     "data.txt", false},
    {"a negative seed", "--seed -1 data.txt report.txt", 2, "",
     "qelta3: --seed: a whole number from 0 to 18446744073709551615 expected, not \"-1\"\n"
     "qelta3: usage: *\n",
     "data.txt", false},
    {"an unknown treatment", "--treatment foo data.txt report.txt", 2, "",
     "qelta3: --treatment: ordered|unordered|mixed expected, not \"foo\"\nqelta3: usage: *\n",
     "data.txt", false},
    {"a missing operand", "data.txt", 2, "",
     "qelta3: REPORT missing after DATA data.txt\nqelta3: usage: *\n", "data.txt", false},
    {"report and JSON both on standard output", "--json - data.txt -", 2, "",
     "qelta3: REPORT and --json cannot both be the standard output (-)\nqelta3: usage: *\n",
     "data.txt", false},
    {"an argument out of place", "--threads 4 data.txt report.txt extra", 2, "",
     "qelta3: argument extra not expected: DATA and REPORT are data.txt and report.txt\n"
     "qelta3: usage: *\n",
     "data.txt", false},
    {"the US spelling", "--randomize --seed 1 --threads 2 data.txt report.txt", 0, "", "",
     "data.txt report.txt", true},
    {"options that change nothing", "--no-randomise --seed 3 --replicates 50 data.txt report.txt",
     0, "",
     "qelta3: warning: --seed has no effect with --no-randomise\n"
     "qelta3: warning: --replicates has no effect with --no-randomise\n",
     "data.txt report.txt", true},
    {"a picture named for another format", "--plot out/x.png data.txt report.txt", 2, "",
     "qelta3: --plot writes SVG; name the file .svg\nqelta3: usage: *\n", "data.txt", false},
    {"every output from a prefix", "--seed 1 --quiet --prefix run data.txt", 0, "", "",
     "data.txt run.deletions.tsv run.json run.reduced.txt run.report.txt run.svg", false},
    {"an existing report without --force", "--seed 1 data.txt old.txt", 2, "",
     "qelta3: File old.txt already exists (--force replaces it)\n", "data.txt old.txt", false},
    {"a dangling link as the report without --force", "--seed 1 data.txt link.txt", 2, "",
     "qelta3: File link.txt already exists (--force replaces it)\n", "data.txt link.txt", false},
    {"an existing report with --force", "--force --seed 1 data.txt report.txt", 0, "", "",
     "data.txt report.txt", true},
    {"the data file as the report", "--force data.txt ./data.txt", 2, "",
     "qelta3: File ./data.txt is the input file\n", "data.txt", false},
    {"the data file as the JSON", "--json data.txt data.txt report.txt", 2, "",
     "qelta3: File data.txt is the input file\n", "data.txt", false},
    {"the report as the JSON", "--json ./report.txt data.txt report.txt", 2, "",
     "qelta3: File ./report.txt is the report\n", "data.txt", false},
    {"one file for two outputs", "--json out.txt --deletions ./out.txt data.txt report.txt", 2, "",
     "qelta3: File ./out.txt is named for two outputs\n", "data.txt", false},
    {"a data file that does not exist", "nothing.txt report.txt", 2, "",
     "qelta3: File nothing.txt does not exist\n", "data.txt", false},
    {"a data file that cannot be read", "/proc/self/mem report.txt", 1, "",
     "qelta3: File /proc/self/mem cannot be read\n", "data.txt", false},
    {"a data file without counts", "old.txt report.txt", 2, "",
     "qelta3: Error in Input file old.txt - numbers of taxa and characters expected\n",
     "data.txt old.txt", false},
    {"a report to a device that takes nothing", "--seed 1 --force data.txt /dev/full", 1, "",
     "qelta3: File /dev/full cannot be created (/dev/full: No space left on device)\n", "data.txt",
     false},
};

std::string folderFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // The shell makes these two itself when it redirects the program's output.
    if (name != "out.txt" && name != "err.txt") names.push_back(name);
  }
  // A directory is listed in no fixed order, so the names are sorted to compare with the table.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

class CommandLineBinaryTest : public testing::InTempDir {};

// Each row goes through the same steps: empty the folder, lay out the files its arguments call
// for, run the program, then compare status, both outputs and the files left.
TEST_F(CommandLineBinaryTest, EachOptionAndEachBadUseEndsAsItShould) {
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "timeout is missing: the program is not run without a guard";
  }
  for (const ProgramRun& run : kRuns) {
    SCOPED_TRACE(run.what);
    // A report left by the row before would make the next run without --force refuse its output,
    // or could pass for a new one.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove(entry.path());
    }
    // Written again for each row because some rows name data.txt as an output; the comparison
    // after the run shows that it was left alone.
    write("data.txt", kData);
    const bool needsOld = std::string(run.arguments).find("old.txt") != std::string::npos;
    if (needsOld) write("old.txt", kOldReport);
    if (std::string(run.arguments).find("link.txt") != std::string::npos) {
      // gone.txt is never made, so the link exists while its target does not. The row expects a
      // refusal, and its list of files shows that nothing was written through the link either.
      std::filesystem::create_symlink("gone.txt", "link.txt");
    }
    // Matches the row that replaces an existing report, but not the /dev/full row, where --seed
    // comes before --force. The check of the report's start then proves that the old text is gone.
    if (std::string(run.arguments).starts_with("--force --seed")) write("report.txt", kOldReport);
    // Standard input holds answers a dialogue would take: the command line must not read them.
    const std::string command = "printf 'y\\ny\\n2\\ny\\n' | timeout 20 '" QELTA_BINARY "' " +
                                std::string(run.arguments) + " >out.txt 2>err.txt";
    // The status of a pipeline is that of its last command, here timeout, which hands on the
    // program's own. A run stopped after 20 seconds gives 124, which no row expects.
    const int wait = std::system(command.c_str());
    // An ASSERT leaves the whole test, so the rows after this one are not run; the EXPECT checks
    // below let the loop go on.
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), run.status);
    const std::string output = read("out.txt");
    const std::string errors = read("err.txt");
    EXPECT_TRUE(testing::matchesPattern(output, run.output)) << output;
    EXPECT_TRUE(testing::matchesPattern(errors, run.errors)) << errors;
    EXPECT_EQ(folderFiles(), run.files);
    EXPECT_EQ(read("data.txt"), kData);
    // Refused as a report or as data, old.txt must keep its text to the byte.
    if (needsOld) {
      EXPECT_EQ(read("old.txt"), kOldReport);
    }
    if (run.reportIsNew) {
      const std::string report = read("report.txt");
      EXPECT_TRUE(report.starts_with(kReportStart)) << report;
      EXPECT_TRUE(report.ends_with("\r\n"));
    }
    // The status is tested too, because the refused row "--json - data.txt -" also ends in " -"
    // but writes no report.
    if (run.status == 0 && std::string(run.arguments).ends_with(" -")) {
      EXPECT_TRUE(output.ends_with("\r\n"));
    }
  }
}

// The report without the lines that name the data file (the header, with the time of the run,
// and the command line of the run record).
std::string afterHeader(const std::string& report) {
  // Without a line end find() gives npos, and npos + 1 wraps to 0, so the whole text is kept.
  const std::size_t from = std::min(report.size(), report.find('\n') + 1);
  // If "Started: " is absent the count is larger than what remains, and substr() stops at the end
  // of the report.
  return report.substr(from, report.find("Started: ") - from);
}

// The report made from the plain file is the measure: each other way of handing over the same
// bytes must give the same text once the lines that name the data file are cut away.
TEST_F(CommandLineBinaryTest, DataFromAPipeIsReadAsFromAFile) {
  // Process substitution is a feature of bash that /bin/sh need not have, so that row calls bash
  // by name.
  if (std::system("command -v timeout >/dev/null 2>&1 && command -v bash >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "timeout or bash is missing: the program is not run without a guard";
  }
  write("data.txt", kData);
  // The fixed seed is needed to compare reports: a seed taken from the clock would differ from run
  // to run.
  const std::string program = "timeout 20 '" QELTA_BINARY "' --seed 1 ";
  ASSERT_EQ(std::system((program + "data.txt file.txt 2>err.txt").c_str()), 0);
  const std::string expected = afterHeader(read("file.txt"));
  // dataName is the start of the name expected in the header. For the process substitution it ends
  // at "/dev/fd/", as the number after it is chosen by the shell. The FIFO row runs cat in the
  // background because opening a FIFO for writing waits until a reader opens it.
  const struct {
    const char* what;
    std::string command;
    std::string dataName;
  } runs[] = {
      {"standard input", program + "- report.txt <data.txt", "-"},
      {"a pipe to standard input", "cat data.txt | " + program + "- report.txt", "-"},
      {"a FIFO", "mkfifo fifo && (cat data.txt >fifo &) && " + program + "fifo report.txt", "fifo"},
      {"a process substitution", "bash -c \"" + program + "<(cat data.txt) report.txt\"",
       "/dev/fd/"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    // The command has no --force, so the report of the row before would be refused as already
    // existing.
    std::filesystem::remove("report.txt");
    // mkfifo fails when the name is taken, so the FIFO must go as well.
    std::filesystem::remove("fifo");
    const int wait = std::system((run.command + " 2>err.txt").c_str());
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 0) << read("err.txt");
    const std::string report = read("report.txt");
    EXPECT_TRUE(report.starts_with("QELTA3 : Safe Taxonomic Reduction for " + run.dataName))
        << report;
    // Compared inside EXPECT_TRUE, so a failure prints the one report and not both texts.
    EXPECT_TRUE(afterHeader(report) == expected) << report;
  }
}

// The interrupt comes half a second into the run. The program must then end by itself with status
// 255 rather than die from the signal, and leave neither the report nor the JSON.
TEST_F(CommandLineBinaryTest, TheBreakKeyEndsTheRunAtOnceAndLeavesNoFiles) {
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "timeout is missing: the program is not run without a guard";
  }
  write("data.txt", testing::readWholeFile(testing::goldenDir() / "largest_matrix" / "data.txt"));
  // A test of a million replicates runs for minutes: the break key comes well before its end.
  const std::string command = "timeout --preserve-status -s INT 0.5 '" QELTA_BINARY
                              "' --seed 1 --replicates 1000000 --json out.json data.txt "
                              "report.txt >out.txt 2>err.txt";
  // With --preserve-status timeout gives the program's own status; without it the answer would be
  // 124 whatever the program did.
  const int wait = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 255);
  EXPECT_EQ(read("err.txt"), "qelta3: Run broken off: no report written\n");
  // Neither report.txt nor out.json may be there, not even in part, nor any other file left in the
  // folder by the run.
  EXPECT_EQ(folderFiles(), "data.txt");
}

// With --force the run may replace report.txt, but an interrupted one must not have touched it.
// The message differs from the one for a new report, since here a report does remain.
TEST_F(CommandLineBinaryTest, TheBreakKeyLeavesAnEarlierReportAsItWasAndSaysSo) {
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "timeout is missing: the program is not run without a guard";
  }
  write("data.txt", testing::readWholeFile(testing::goldenDir() / "largest_matrix" / "data.txt"));
  write("report.txt", kOldReport);
  const std::string command = "timeout --preserve-status -s INT 0.5 '" QELTA_BINARY
                              "' --force --seed 1 --replicates 1000000 data.txt report.txt "
                              ">out.txt 2>err.txt";
  const int wait = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 255);
  EXPECT_EQ(read("err.txt"), "qelta3: Run broken off: report.txt left as it was\n");
  EXPECT_EQ(read("report.txt"), kOldReport);
  // Besides the earlier report, this shows that no half-written file stays beside it.
  EXPECT_EQ(folderFiles(), "data.txt report.txt");
}

TEST_F(CommandLineBinaryTest, ADataFileNameLongerThanTheSystemTakesIsToldSo) {
  // 5000 characters are more than Linux takes for a single name (255) or for a whole path (4096),
  // so the name cannot be opened wherever the test runs there.
  const std::string name(5000, 'd');
  const std::string command =
      "'" QELTA_BINARY "' " + name + " report.txt </dev/null >out.txt 2>err.txt";
  const int wait = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 2);
  // The name is repeated in full in the message, and the reason given is its length, not that the
  // file does not exist.
  EXPECT_EQ(read("err.txt"), "qelta3: File " + name + " cannot be read (its name is too long)\n");
  // The data are refused before any report is made.
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

}  // namespace
}  // namespace qelta
