// The report file: lines with CR LF, and an earlier report untouched until the new one is whole.
#include "report/report_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace qelta {
namespace {

using testing::TempDir;

std::size_t entriesIn(const TempDir& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++count;
  return count;
}

void writeLines(ReportFile& report, int lines) {
  for (int line = 1; line <= lines; ++line) {
    report.text("Line").field(static_cast<std::uint64_t>(line), 8).endLine();
  }
}

TEST(ReportFile, TakesTheNameOnlyWhenClosed) {
  TempDir dir;
  const std::string name = dir.write("report.txt", "last week's report");
  ReportFile report;
  ASSERT_TRUE(report.create(name)) << report.error();
  writeLines(report, 20000);
  EXPECT_EQ(TempDir::read(name), "last week's report");
  EXPECT_EQ(entriesIn(dir), 2u);
  ASSERT_TRUE(report.close()) << report.error();
  std::string expected;
  for (int line = 1; line <= 20000; ++line) {
    const std::string number = std::to_string(line);
    expected += "Line" + std::string(8 - number.size(), ' ') + number + "\r\n";
  }
  EXPECT_EQ(TempDir::read(name), expected);
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(ReportFile, LeavesTheEarlierReportWhenNotClosedOrDiscarded) {
  TempDir dir;
  const std::string name = dir.write("report.txt", "old");
  {
    ReportFile report;
    ASSERT_TRUE(report.create(name)) << report.error();
    writeLines(report, 20000);
  }
  ReportFile discarded;
  ASSERT_TRUE(discarded.create(name)) << discarded.error();
  writeLines(discarded, 20000);
  discarded.discard();
  EXPECT_FALSE(discarded.close());
  EXPECT_EQ(TempDir::read(name), "old");
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(ReportFile, AFailedWriteIsReportedAndNothingPutInPlace) {
  TempDir dir;
  const std::string name = dir.write("report.txt", "old");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ReportFile report;
    if (!report.create(name)) _exit(2);
    writeLines(report, 20000);
    const bool good = report.good();
    const bool closed = report.close();
    _exit(!good && !closed && report.error() == name + ": File too large" ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TempDir::read(name), "old");
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(ReportFile, RefusesAFolderWithTheReason) {
  TempDir dir;
  ReportFile report;
  EXPECT_FALSE(report.create(dir.path().string()));
  EXPECT_EQ(report.error(), dir.path().string() + ": is a folder");
}

}  // namespace
}  // namespace qelta
