// Whole runs against their complete expected reports and console transcripts. Each folder
// under data/golden holds a data file, the typed answers (one a line; the first two name the
// data file and the report) and the expected report and transcript. With QELTA_UPDATE_GOLDEN
// set in the environment the expected files are written instead of compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QELTA_TEST_DATA_DIR) / "golden";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> readLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class GoldenRunTest : public testing::InTempDir,
                      public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenRunTest, ReportAndDialogueAreExactlyAsExpected) {
  const fs::path folder = kGoldenDir / GetParam();
  write("data.txt", readFile(folder / "data.txt"));
  testing::ScriptedConsole console(readLines(folder / "answers.txt"));
  testing::FixedClock clock;
  const int status = runAnalysis(console, clock);
  const std::string report = read("report.txt");
  const std::string transcript =
      console.transcript() + "exit status " + std::to_string(status) + "\n";
  if (std::getenv("QELTA_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(folder / "report.txt", std::ios::binary) << report;
    std::ofstream(folder / "console.txt", std::ios::binary) << transcript;
    GTEST_SKIP() << "expected files written";
  }
  EXPECT_EQ(status, kExitCompleted);
  EXPECT_EQ(report, readFile(folder / "report.txt"));
  EXPECT_EQ(transcript, readFile(folder / "console.txt"));
}

std::vector<std::string> goldenCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRunTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

}  // namespace
}  // namespace qelta
