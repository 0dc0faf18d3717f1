// The break key: a break while the program computes ends it at the next console operation, with
// status 255; the work in between is not cut off. The ending signals put the terminal back,
// remove temporary output files and end the program by the same signal; a stop puts the
// terminal back and can be continued, again and again; memory running out in a thread ends the
// run with a message.
#include "console/break_key.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "console/plain_console.h"
#include "platform/output_file.h"
#include "support/case_names.h"
#include "support/temp_dir.h"

namespace qelta {
namespace {

TEST(BreakKeyDeathTest, EndsTheProgramAtTheNextConsoleWriteWithStatus255) {
  EXPECT_EXIT(
      {
        installBreakKey();
        PlainConsole console(stdin, stderr);
        console.write("before ");
        raise(SIGINT);
        std::fputs("computing ", stderr);
        console.write("never shown");
        std::fputs("after", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "^before computing $");
}

TEST(BreakKeyDeathTest, EndsAWaitAtOnce) {
  EXPECT_EXIT(
      {
        installBreakKey();
        BreakableWait wait;
        raise(SIGINT);
        std::fputs("after", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "^$");
}

TEST(BreakKeyDeathTest, RemovesTemporaryOutputs) {
  testing::TempDir dir;
  EXPECT_EXIT(
      {
        installBreakKey();
        OutputFile file;
        std::string error;
        if (!file.open(dir.file("report.txt"), error)) std::exit(1);
        raise(SIGINT);
        checkBreakKey();
        std::exit(0);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "^$");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

struct EndingSignal {
  const char* name;
  int signal;
};

void PrintTo(const EndingSignal& ending, std::ostream* out) {
  *out << ending.name;
}

// Raises `signal` while a report is being written and a terminal restore is set.
void writeUntil(int signal, const std::string& report) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  installBreakKey();
  setTerminalRestore(STDERR_FILENO, "<restored>", STDIN_FILENO, nullptr);
  OutputFile file;
  std::string error;
  if (!file.open(report, error)) std::exit(1);
  raise(signal);
  std::fputs("not ended", stderr);
  std::exit(0);
}

class EndingSignalDeathTest : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignalDeathTest, RestoresTheTerminalRemovesTemporaryOutputsAndEndsBySignal) {
  testing::TempDir dir;
  const int signal = GetParam().signal;
  EXPECT_EXIT(writeUntil(signal, dir.file("report.txt")), ::testing::KilledBySignal(signal),
              "^<restored>$");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalDeathTest,
                         ::testing::Values(EndingSignal{"Term", SIGTERM},
                                           EndingSignal{"Hangup", SIGHUP},
                                           EndingSignal{"Quit", SIGQUIT}),
                         testing::CaseName());

TEST(BreakKeyDeathTest, AClosedPipeIsAFailedWrite) {
  EXPECT_EXIT(
      {
        installBreakKey();
        int ends[2];
        if (pipe(ends) != 0) std::exit(1);
        close(ends[0]);
        const bool failed = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        std::exit(failed ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "^$");
}

void runOutOfMemoryInAThread(const std::string& report) {
  installBreakKey();
  setTerminalRestore(STDERR_FILENO, "<restored>", STDIN_FILENO, nullptr);
  OutputFile file;
  std::string error;
  if (!file.open(report, error)) std::exit(2);
  std::thread([] { throw std::bad_alloc(); }).join();
  std::exit(0);
}

TEST(BreakKeyDeathTest, OutOfMemoryInAThreadEndsWithAMessageAndStatusOne) {
  testing::TempDir dir;
  EXPECT_EXIT(runOutOfMemoryInAThread(dir.file("report.txt")), ::testing::ExitedWithCode(1),
              "^<restored>\nqelta3: Out of memory - run abandoned\n$");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// As a thread that starts threads of its own would fail, without memory for them.
void failToStartAThread() {
  installBreakKey();
  std::thread([] {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }).join();
  std::exit(0);
}

TEST(BreakKeyDeathTest, AThreadThatCannotStartIsOutOfMemoryToo) {
  EXPECT_EXIT(failToStartAThread(), ::testing::ExitedWithCode(1),
              "^\nqelta3: Out of memory - run abandoned\n$");
}

TEST(BreakKey, AStopRestoresTheTerminalAndCanBeContinuedTwice) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    // A group of its own, with its parent outside it, is never orphaned: a stop is not
    // discarded there.
    setpgid(0, 0);
    installBreakKey();
    setTerminalRestore(ends[1], "<restored>", STDIN_FILENO, nullptr);
    raise(SIGTSTP);
    raise(SIGTSTP);
    _exit(write(ends[1], "<continued>", 11) == 11 ? 0 : 1);
  }
  close(ends[1]);
  int status = 0;
  for (int stop = 0; stop < 2; ++stop) {
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    kill(child, SIGCONT);
  }
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string written;
  char buffer[64];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  EXPECT_EQ(written, "<restored><restored><continued>");
}

}  // namespace
}  // namespace qelta
