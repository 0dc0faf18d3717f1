// NEXUS, TNT and legacy files through the command line: the read options act as the file is
// read, a refusal and the legacy warnings go to standard error.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command_line_runs.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

// Writes a small data file, runs the command line on it and compares the exit code, the exact text
// on standard error and, where the reading of cells matters, the matrix listed in the report.
// run() always uses the name data.txt, which is why the expected messages quote it. listing()
// reads report.txt, so it must follow a run() that has completed. A change to the wording of a
// message or to the layout of the listing shows up here as a failure.
class CommandLineFormatsTest : public testing::InTempDir {
 protected:
  int run(const std::string& data, std::vector<std::string> options, std::string& errors) {
    write("data.txt", data);
    return testing::runCommandLine(std::move(options), "data.txt", errors);
  }
  // The rows of the first listing of the report.
  std::string listing() {
    const std::string report = read("report.txt");
    const std::size_t from = report.find("Original Matrix\r\n\r\n");
    const std::size_t to = report.find("-----", from);
    // A search from npos finds nothing, so a missing heading leaves both positions at npos; the
    // text returned then fails the comparison with a readable message.
    if (from == std::string::npos || to == std::string::npos) return "no listing";
    // The heading with its two line ends is 15 + 4 = 19 characters, skipped at the front and taken
    // off the length.
    return report.substr(from + 19, to - from - 19);
  }
};

// Both notations for a polymorphism, (01) and {01}, take up one character: row A is 0, -, (01), 1,
// listed as "0-*1" by default.
constexpr const char* kNexus =
    "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=4; FORMAT GAP=-;\n"
    "MATRIX\nA 0-(01)1\nB 1{01}-1\nC 0011\n;\nEND;\n";

TEST_F(CommandLineFormatsTest, ReadOptionsActAsTheFileIsRead) {
  const struct {
    std::vector<std::string> options;
    std::string listing;
  } cases[] = {
      {{}, "  1. 0-*1\r\n  2. 1*-1\r\n  3. 0011\r\n"},
      {{"--gaps", "missing"}, "  1. 0?*1\r\n  2. 1*?1\r\n  3. 0011\r\n"},
      {{"--polymorphisms=missing"}, "  1. 0-?1\r\n  2. 1?-1\r\n  3. 0011\r\n"},
      {{"--gaps=missing", "--polymorphisms", "missing"}, "  1. 0??1\r\n  2. 1??1\r\n  3. 0011\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--no-randomise");
    SCOPED_TRACE(::testing::PrintToString(options));
    std::string errors;
    EXPECT_EQ(run(kNexus, options, errors), kExitCompleted) << errors;
    EXPECT_EQ(listing(), c.listing);
  }
}

TEST_F(CommandLineFormatsTest, ARefusedFileIsToldOnStandardError) {
  std::string errors;
  EXPECT_EQ(run("xread 4 2\nA 0101\nB 10W1\n;\n", {}, errors), kExitUsage);
  EXPECT_EQ(errors,
            "qelta3: Error in Input file data.txt - taxon 2 (B), character 3, line 3: 'W' is not "
            "declared (states 0 to 9 and A to V, missing '?', gap '-', polymorphisms in [ ])\n");
}

TEST_F(CommandLineFormatsTest, LegacyWarningsGoToStandardError) {
  std::string errors;
  EXPECT_EQ(run("3 4\r\nAlpha 0101\r\nBeta 011\r\nGamma 1100\r\nDelta 0000\r\n",
                {"--quiet", "--no-randomise"}, errors),
            kExitCompleted);
  EXPECT_EQ(errors,
            "qelta3: Warning: taxon 2 may be short of states; its row goes on at line 4 with "
            "'Gamma'\n");
}

TEST_F(CommandLineFormatsTest, LenientReadsSlipsAndTellsThemOnStandardError) {
  const std::string file =
      "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3; FORMAT SYMBOLS=\"01\" GAP=*;\n"
      "MATRIX\nA 0-2\nB 1*0\n;\nEND;\n";
  std::string errors;
  EXPECT_EQ(run(file, {"--quiet", "--no-randomise"}, errors), kExitUsage);
  EXPECT_EQ(errors,
            "qelta3: Error in Input file data.txt - taxon 1 (A), character 2, line 4: '-' is not "
            "declared (SYMBOLS \"01\", MISSING '?', GAP '*'); --lenient reads it\n");
  // The same file again: the comparison below is exact, so the earlier refusal must no longer be
  // in errors.
  EXPECT_EQ(run(file, {"--quiet", "--no-randomise", "--lenient"}, errors), kExitCompleted);
  EXPECT_EQ(errors,
            "qelta3: Warning: '-' is not the GAP '*'; read as a gap (--lenient)\n"
            "qelta3: Warning: '2' is not in SYMBOLS \"01\"; read as a state (--lenient)\n");
  // The declared gap '*' and the undeclared '-' are both listed as '-'.
  EXPECT_EQ(listing(), "  1. 0-2\r\n  2. 1-0\r\n");
}

TEST_F(CommandLineFormatsTest, MixedWithoutADeclarationWarnsOnStandardError) {
  std::string errors;
  EXPECT_EQ(
      run("xread 2 2 A 02 B 21 ;", {"--quiet", "--no-randomise", "--treatment", "mixed"}, errors),
      kExitCompleted);
  EXPECT_EQ(errors,
            "qelta3: Warning: the file declares no ordering; every character is unordered\n");
}

}  // namespace
}  // namespace qelta
