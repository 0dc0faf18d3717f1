// Runs of the built program itself, as a script would run it: answers piped into standard input,
// the dialogue caught from standard output, the exit status seen by the shell. A `timeout`
// guard turns a hang into a failure instead of a stuck test run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/in_temp_dir.h"

namespace qelta {
namespace {

constexpr const char* kInputEnded =
    "\nInput ended before the question was answered - run abandoned\n";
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
     "\nQELTA RUN FINISHED\nReport written to report.txt\n"
     "Safe taxonomic reduction: 2 of 3 taxa can be deleted\n",
     "\r\n3 Taxa and 4 characters\r\n Scripted\r\n\r\nTerminal Taxa\r\n"
     "          1 = A \r\n          2 = B \r\n          3 = C \r\n\r\n"
     "All multistate characters are treated as unordered\r\n"},
    {"standard input from /dev/null", "</dev/null", 255, kInputEnded, nullptr},
    {"input cut at the multistate question", "printf 'data.txt\\nreport.txt\\n' |", 255,
     kInputEnded, nullptr},
    {"/dev/full as the report, refused when named", "printf 'data.txt\\n/dev/full\\ny\\n' |", 255,
     kInputEnded, nullptr},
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

// With standard output a file, the prompt must reach it before the program waits: the user
// reads it before typing an answer, or before pressing the break key.
TEST_F(BinaryTest, PromptIsOutBeforeTheWaitThatTheBreakKeyEnds) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[0]);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "out.txt", O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  char program[] = QELTA_BINARY;
  char* arguments[] = {program, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  ASSERT_EQ(spawned, 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    shown = read("out.txt").ends_with("Enter Input File Name: ");
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGINT);
  // A program that the break key does not end is killed, so that the test cannot hang.
  int wait = 0;
  pid_t ended = 0;
  const auto killAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((ended = waitpid(child, &wait, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() > killAt) kill(child, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(input[1]);
  ASSERT_EQ(ended, child);
  EXPECT_TRUE(shown) << read("out.txt");
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 255);
  EXPECT_TRUE(
      read("out.txt").ends_with("Enter Input File Name: \nRun broken off: no report written\n"))
      << read("out.txt");
}

}  // namespace
}  // namespace qelta
