// The built program asked for a picture: every golden run's SVG is well-formed and a real
// renderer draws it with each colour of its legend in the picture; a picture is never written
// over the data file or the report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/svg_render.h"
#include "plot/xml_check.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QELTA_TEST_DATA_DIR) / "golden";

// The program's exit status for the arguments, run from the test's folder.
int runProgram(const std::string& arguments) {
  // The arguments go to the shell unquoted, so it splits them into words. Both output streams land
  // in files that the tests read back, and a run that hangs is ended after 60 seconds with status
  // 124 from timeout.
  const std::string command =
      "timeout 60 '" QELTA_BINARY "' " + arguments + " </dev/null >out.txt 2>err.txt";
  const int wait = std::system(command.c_str());
  // std::system returns a wait status, not an exit status. A command that did not exit normally
  // gives -1, which no test expects.
  return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
}

// The fill colours of the legend's swatches, and the row below the legend.
std::vector<std::string> legendColours(const std::string& svg, std::uint32_t& below) {
  std::vector<std::string> colours;
  const auto start = svg.find("<g class=\"legend\"");
  const auto end = svg.find("</g>", start);
  // The 6 skips the attribute's name and opening quote, and the 7 takes the hash sign with its six
  // digits. A failed find gives npos, which is never below end, so the loop stops.
  for (auto at = svg.find("fill=\"#", start); at < end; at = svg.find("fill=\"#", at + 1))
    colours.push_back(svg.substr(at + 6, 7));
  const auto y = svg.find("y=\"", start);
  // A first swatch at y 68 gives 84, two below the foot of a swatch 14 high.
  below = static_cast<std::uint32_t>(std::stoul(svg.substr(y + 3))) + 16;
  return colours;
}

// InTempDir is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlotBinaryTest : public testing::InTempDir,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(PlotBinaryTest, GoldenRunPictureRendersWithEveryLegendColour) {
  // Works on a copy in the test's folder, so the golden data is not touched. The fixed seed makes
  // the random matrices the same on each run.
  write("data.txt", read((kGoldenDir / GetParam() / "data.txt").string()));
  ASSERT_EQ(runProgram("--seed 1 --quiet --plot picture.svg data.txt report.txt"), 0)
      << read("err.txt");
  const std::string svg = read("picture.svg");
  ASSERT_EQ(testing::xmlProblems(svg), "");
  std::string error;
  const auto image = testing::renderSvg(svg, error);
  ASSERT_TRUE(image) << error;
  std::uint32_t belowLegend = 0;
  const std::vector<std::string> colours = legendColours(svg, belowLegend);
  // Without this an empty legend would pass, as the loop below would check nothing.
  ASSERT_FALSE(colours.empty());
  for (const std::string& colour : colours)
    EXPECT_GT(image->countColour(colour, 0, belowLegend), 0u) << colour;
  const std::string report = read("report.txt");
  EXPECT_TRUE(report.starts_with("QELTA3 : Safe Taxonomic Reduction for data.txt"));
  // A recoding that changed the comparisons changed cells: the picture shows both maps.
  if (report.find("Modified Character Matrix") != std::string::npos) {
    EXPECT_NE(svg.find("<g class=\"recoded-map\""), std::string::npos);
  }
  // Compares two truths, so it fails both when histograms are missing and when they appear without
  // that section in the report.
  EXPECT_EQ(
      svg.find("<g class=\"histogram\"") != std::string::npos,
      report.find("*** Distribution of Missing Entries in Original Data ***") != std::string::npos);
}

// Each folder under golden becomes a case and must hold a data.txt. The directory iterator gives
// no fixed order, so the names are sorted.
std::vector<std::string> goldenCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGoldenDir))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Golden, PlotBinaryTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // The folder's name becomes part of the test's name, so it may hold
                           // only letters, digits and underscores.
                           return param.param;
                         });

struct Refusal {
  const char* what;
  const char* arguments;
  const char* errors;
};

class PlotProgramTest : public testing::InTempDir {};

constexpr const char* kSmallData = "2 2\r\nA 0?\r\nB 10\r\n";

// The data file is spelt two ways in the first case, so comparing the arguments as text would not
// catch it. The two clashes visible from the options alone also print the usage line.
TEST_F(PlotProgramTest, NeverOverTheDataFileOrTheReport) {
  const Refusal refusals[] = {
      {"the data file", "--plot ./data.txt data.txt report.txt",
       "qelta3: File ./data.txt is the input file\n"},
      {"the report", "--plot report.txt data.txt report.txt",
       "qelta3: File report.txt is the report\n"},
      {"two standard outputs", "--plot - data.txt -",
       "qelta3: REPORT and --plot cannot both be the standard output (-)\n"
       "qelta3: usage: qelta3 [OPTIONS] DATA REPORT   (qelta3 --help tells more)\n"},
      {"the JSON file", "--plot out.svg --json out.svg data.txt report.txt",
       "qelta3: --plot and --json cannot be the same file\n"
       "qelta3: usage: qelta3 [OPTIONS] DATA REPORT   (qelta3 --help tells more)\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    // Written afresh for each case, so damage done in one cannot carry over to the next.
    write("data.txt", kSmallData);
    EXPECT_EQ(runProgram(refusal.arguments), 2);
    EXPECT_EQ(read("err.txt"), refusal.errors);
    EXPECT_EQ(read("data.txt"), kSmallData);
    EXPECT_FALSE(fs::exists("report.txt"));
  }
}

// /dev/full opens normally and fails on writing, so this reaches the error after the file is
// opened. The status is 1, against 2 for a refused command line, and no report is left behind.
TEST_F(PlotProgramTest, APictureThatCannotBeWrittenIsStatusOne) {
  write("data.txt", kSmallData);
  EXPECT_EQ(runProgram("--seed 1 --plot /dev/full data.txt report.txt"), 1);
  EXPECT_EQ(read("err.txt"),
            "qelta3: File /dev/full cannot be created (/dev/full: No space left on device)\n");
  EXPECT_FALSE(fs::exists("report.txt"));
}

TEST_F(PlotProgramTest, PictureOnTheStandardOutput) {
  write("data.txt", kSmallData);
  EXPECT_EQ(runProgram("--seed 1 --plot - data.txt report.txt"), 0);
  // The run is not quiet, yet the output must begin with the XML declaration and end with the
  // closing tag: other messages mixed into it would spoil the picture.
  EXPECT_TRUE(read("out.txt").starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(read("out.txt").ends_with("</svg>\n"));
}

}  // namespace
}  // namespace qelta
