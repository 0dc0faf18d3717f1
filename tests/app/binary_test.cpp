// Runs of the built program itself, as a script would run it: answers piped into standard input,
// the dialogue caught from standard output, the exit status seen by the shell. A `timeout`
// guard turns a hang into a failure instead of a stuck test run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/in_temp_dir.h"

namespace qelta {
namespace {

constexpr const char* kInputEnded =
    "\nInput ended before the question was answered - run abandoned\n";
constexpr const char* kReportFailed =
    "\nError writing OUTPUT file /dev/full - the report is incomplete\n";
// A "2" for the multistate question and a "?" for the randomisation question.
constexpr const char* kData = "3 4 Scripted\r\nA 0120\r\nB 01?0\r\nC 0110\r\n";

struct BinaryRun {
  const char* what;
  const char* input;  // the shell words that feed standard input
  int status;
  const char* outputEnd;    // how standard output ends
  const char* reportHolds;  // a completed run: what its report holds
};

const BinaryRun kRuns[] = {
    {"the scripted run of the README", "printf 'data.txt\\nreport.txt\\n2\\nn\\n' |", 0,
     "\nQELTA RUN FINISHED\nReport written to report.txt\n",
     "\r\n3 Taxa and 4 characters\r\n Scripted\r\n\r\nTerminal Taxa\r\n"
     "          1 = A \r\n          2 = B \r\n          3 = C \r\n\r\n"
     "All multistate characters are treated as unordered\r\n"},
    {"standard input from /dev/null", "</dev/null", 255, kInputEnded, nullptr},
    {"input cut at the multistate question", "printf 'data.txt\\nreport.txt\\n' |", 255,
     kInputEnded, nullptr},
    {"/dev/full as the report", "printf 'data.txt\\n/dev/full\\ny\\n2\\nn\\n' |", 1, kReportFailed,
     nullptr},
};

class BinaryTest : public testing::InTempDir {};

TEST_F(BinaryTest, ScriptedRunsEndWithTheirStatus) {
  if (std::system("command -v timeout >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "timeout is missing: the program is not run without a guard";
  }
  for (const BinaryRun& run : kRuns) {
    SCOPED_TRACE(run.what);
    write("data.txt", kData);
    std::remove("report.txt");
    const std::string command =
        std::string(run.input) + " timeout 20 '" QELTA_BINARY "' >out.txt 2>err.txt";
    // std::system runs the command through /bin/sh.
    const int wait = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), run.status);

    const std::string output = read("out.txt");
    EXPECT_TRUE(output.ends_with(run.outputEnd)) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_EQ(read("data.txt"), kData);
    const std::size_t ended = output.find("Input ended");
    if (ended != std::string::npos) {
      EXPECT_EQ(output.find("Input ended", ended + 1), std::string::npos) << output;
    }
    if (run.reportHolds == nullptr) {
      EXPECT_EQ(output.find("QELTA RUN FINISHED"), std::string::npos) << output;
    } else {
      const std::string report = read("report.txt");
      EXPECT_TRUE(report.starts_with("QELTA3 : Safe Taxonomic Reduction for data.txt ")) << report;
      EXPECT_NE(report.find(run.reportHolds), std::string::npos) << report;
      EXPECT_TRUE(report.ends_with("\r\n"));
    }
  }
}

}  // namespace
}  // namespace qelta
