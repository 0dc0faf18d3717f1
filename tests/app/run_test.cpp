// Whole runs through the scripted console: how a run ends, and the dialogue a run holds.
#include "app/run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

using testing::FixedClock;
using testing::ScriptedConsole;

// An informative character needs two states in at least two taxa each, which three taxa cannot
// give. The runs therefore expect 2 of 3 taxa to be deletable although C's row differs.
constexpr const char* kNoMissing = "3 4 Three taxa\r\nA 0011\r\nB 0011\r\nC 0101\r\n";
constexpr const char* kWithMissing = "3 4\r\nA 0011\r\nB 00?1\r\nC 0101\r\n";

class RunTest : public testing::InTempDir {
 protected:
  // Each run gets a new console with its own answers, while the fixed clock is shared.
  int run(std::vector<std::string> answers) {
    console_ = std::make_unique<ScriptedConsole>(std::move(answers));
    return runAnalysis(*console_, clock_);
  }
  // The reference points into the current console, so it ends with the next run, and there must
  // have been a run before it is called.
  const std::string& transcript() const { return console_->transcript(); }
  std::string dialogue() const { return console_->dialogue(); }
  // The run in a child process whose files may grow to `fileSizeLimit` bytes at most; the
  // transcript comes back through a file.
  int runWithFileSizeLimit(std::vector<std::string> answers, rlim_t fileSizeLimit) {
    // The limit is set in a child because it holds for a whole process, and a lowered hard limit
    // cannot be raised again without privilege. The test process keeps its own.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write beyond the limit fails with an error the run can report; by
      // default the signal would kill the child.
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const int status = run(std::move(answers));
      // The temporary stream is flushed and closed at the end of this statement, before _exit,
      // which flushes nothing. The transcript is under the same limit and has to fit in it.
      std::ofstream("transcript.txt", std::ios::binary) << console_->dialogue();
      // _exit ends the child here, so it neither goes on with the remaining tests nor runs the
      // fixture's teardown.
      _exit(status);
    }
    int status = 0;
    // -1 stands for a failed fork or wait or a child ended by a signal; it cannot be mistaken for
    // an exit status, which lies between 0 and 255.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  FixedClock clock_;
  std::unique_ptr<ScriptedConsole> console_;
};

TEST_F(RunTest, CompletedRunEndsWithTheMessageAndStatusZero) {
  write("data.txt", kNoMissing);
  EXPECT_EQ(run({"data.txt", "report.txt"}), kExitCompleted);
  EXPECT_EQ(dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: report.txt\n"
            "\nQELTA RUN FINISHED\n"
            "Report written to report.txt\n"
            "Safe taxonomic reduction: 2 of 3 taxa can be deleted\n");
  // The date and time come from the fixed clock, so the heading can be compared exactly.
  EXPECT_TRUE(read("report.txt")
                  .starts_with("QELTA3 : Safe Taxonomic Reduction for data.txt 5/3/1996 9:7\r\n"
                               "3 Taxa and 4 characters\r\n"
                               " Three taxa\r\n"
                               "\r\n"
                               "Terminal Taxa\r\n"));
}

TEST_F(RunTest, MatrixWithMissingEntriesAsksForTheTest) {
  write("data.txt", kWithMissing);
  // The third answer is for the question that the single "?" of this matrix brings up; the matrix
  // without one ran on two answers.
  EXPECT_EQ(run({"data.txt", "report.txt", "n"}), kExitCompleted);
  EXPECT_EQ(dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: report.txt\n"
            "[prompt]Test for random distribution of missing entries? (y/n) n\n"
            "\nQELTA RUN FINISHED\n"
            "Report written to report.txt\n"
            "Safe taxonomic reduction: 2 of 3 taxa can be deleted\n");
}

TEST_F(RunTest, EndOfInputAtAnyQuestionEndsTheRunWithStatus255) {
  write("data.txt", kWithMissing);
  write("multi.txt", "2 2\r\nA 02\r\nB 01\r\n");
  write("taken.txt", "old report");
  // Each list runs out at another point of the dialogue: the input name, the name after a missing
  // file, the output name, the overwrite question, the randomisation test, and the question for
  // the multistate matrix before and after the answer 9. The report names differ so that a file
  // from one run cannot bring up the overwrite question in the next.
  const std::vector<std::vector<std::string>> cut = {
      {},
      {"nosuch.txt"},
      {"data.txt"},
      {"data.txt", "taken.txt"},
      {"data.txt", "report.txt"},
      {"multi.txt", "report2.txt"},
      {"multi.txt", "report3.txt", "9"},
  };
  for (const auto& answers : cut) {
    EXPECT_EQ(run(answers), kExitAbandoned) << answers.size();
    EXPECT_TRUE(
        transcript().ends_with("\nInput ended before the question was answered - run abandoned\n"))
        << transcript();
    EXPECT_EQ(transcript().find("QELTA RUN FINISHED"), std::string::npos);
  }
  // The overwrite question was put but not answered, so the old file must be unchanged.
  EXPECT_EQ(read("taken.txt"), "old report");
}

TEST_F(RunTest, ReportThatCannotBeWrittenWholeFailsTheRun) {
  write("data.txt", kNoMissing);
  write("report.txt", "old report");
  // The y allows the overwrite, and 512 bytes are too few for the report but enough for the
  // transcript.
  EXPECT_EQ(runWithFileSizeLimit({"data.txt", "report.txt", "y"}, 512), kExitReportFailed);
  const std::string shown = read("transcript.txt");
  EXPECT_TRUE(
      shown.ends_with("\nError writing OUTPUT file report.txt - the report is incomplete\n"))
      << shown;
  EXPECT_EQ(shown.find("QELTA RUN FINISHED"), std::string::npos);
  // Permission to overwrite does not cost the user the old report when the new one fails.
  EXPECT_EQ(read("report.txt"), "old report");
}

TEST_F(RunTest, ADeviceThatTakesNoBytesIsRefusedWhenNamed) {
  write("data.txt", kNoMissing);
  // On Linux /dev/full can be opened, but each write to it fails for lack of space. The run finds
  // this out when the file is named and asks for another, and there the answers end.
  EXPECT_EQ(run({"data.txt", "/dev/full", "y"}), kExitAbandoned);
  EXPECT_EQ(dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: /dev/full\n"
            "[prompt]File /dev/full already exists. Overwrite? y\n"
            "[prompt]File /dev/full cannot be created, try again\n"
            "Enter OUTPUT file name: \n"
            "Input ended before the question was answered - run abandoned\n");
}

TEST_F(RunTest, NewMissingEntriesThatLeaveTheUninformativeComparisonsAloneAddNothing) {
  // Character 1 is known in taxon A alone: every comparison in it is uninformative already, so
  // making it wholly missing adds a "?" but no uninformative comparison.
  write("data.txt", "4 3\r\nA 000\r\nB ?01\r\nC ?10\r\nD ?11\r\n");
  EXPECT_EQ(run({"data.txt", "report.txt", "n"}), kExitCompleted);
  const std::string report = read("report.txt");
  const std::size_t recoded = report.find("\r\n Character 1 is parsimony uninformative\r\n");
  // substr throws when given npos, so the test has to stop here if the line is not found.
  ASSERT_NE(recoded, std::string::npos) << report;
  EXPECT_TRUE(report.substr(recoded).starts_with(
      "\r\n Character 1 is parsimony uninformative\r\n"
      "No additional Uninformative data found in QELTA analysis\r\n"
      "\r\n"
      "KEY to Taxonomic Equivalence\r\n"))
      << report.substr(recoded);
}

// 99 alike taxa of 600 characters with one "?": every character is uninformative, so the report
// lists the matrix twice and holds two full tables, far more than the report's buffer.
std::string largeReportData() {
  std::string data = "99 600\r\n";
  for (int taxon = 1; taxon <= 99; ++taxon) {
    std::string states;
    for (int character = 1; character <= 600; ++character) states += character % 2 ? '0' : '1';
    // The one "?" makes the run ask about the randomisation test, which the test below needs.
    if (taxon == 1) states[0] = '?';
    data.append("T").append(std::to_string(taxon)).append(" ").append(states).append("\r\n");
  }
  return data;
}

TEST_F(RunTest, ReportFailingWhileWrittenEndsTheRunBeforeTheRandomisationTest) {
  write("data.txt", largeReportData());
  // One listing of the matrix alone has 99 x 600 = 59400 states, so the limit of 4096 bytes is
  // passed long before the report is complete.
  EXPECT_EQ(runWithFileSizeLimit({"data.txt", "report.txt", "y"}, 4096), kExitReportFailed);
  // The test was accepted with y, yet no replicate counter follows: the failed report ends the run
  // first.
  EXPECT_EQ(read("transcript.txt"),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: report.txt\n"
            "[prompt]Test for random distribution of missing entries? (y/n) y\n"
            "\nError writing OUTPUT file report.txt - the report is incomplete\n");
  // There was no report before this run, so none may be left, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
}

}  // namespace
}  // namespace qelta
