// Whole runs entered through the command line: every golden run gives the dialogue's report
// with the matching options, and the seed makes a randomisation test repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QELTA_TEST_DATA_DIR) / "golden";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GoldenCommand {
  std::vector<std::string> options;
  std::string errors;
};

// The options that give the answers typed in each golden run's dialogue (FixedClock's seed is
// 12345), and what the run tells on standard error.
const std::map<std::string, GoldenCommand> kGoldenCommands = {
    {"autapomorphy_leaves_no_data", {{"--treatment", "unordered", "--no-randomise"}, ""}},
    {"largest_matrix", {{"--treatment=ordered", "--seed", "12345"}, ""}},
    {"mixed_ordered",
     {{"--seed=12345"}, "qelta3: Input file error - Codes for multistate characters expected\n"}},
    {"no_additional_data", {{}, ""}},
    {"unordered_with_test", {{"--seed", "12345", "--treatment", "unordered"}, ""}},
};

class CommandLineRunTest : public testing::InTempDir {
 protected:
  // Runs the command line on data.txt into report.txt; `errors` gets standard error.
  int run(std::vector<std::string> options, std::string& errors) {
    options.push_back("data.txt");
    options.push_back("report.txt");
    std::remove("report.txt");
    const ParsedCommandLine parsed = parseCommandLine(options);
    EXPECT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    testing::FixedClock clock;
    std::ostringstream stream;
    const int status = runAnalysis(parsed.options, clock, stream);
    errors = stream.str();
    return status;
  }
};

TEST_F(CommandLineRunTest, EveryGoldenRunGivesTheDialoguesReport) {
  for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const auto command = kGoldenCommands.find(name);
    ASSERT_NE(command, kGoldenCommands.end()) << "a golden run without its command line";
    write("data.txt", readFile(entry.path() / "data.txt"));
    std::string errors;
    EXPECT_EQ(run(command->second.options, errors), kExitCompleted);
    EXPECT_EQ(errors, command->second.errors);
    EXPECT_EQ(read("report.txt"), readFile(entry.path() / "report.txt"));
  }
}

TEST_F(CommandLineRunTest, TellsTheClocksSeedWhenNoneIsGiven) {
  write("data.txt", readFile(kGoldenDir / "unordered_with_test" / "data.txt"));
  std::string errors;
  EXPECT_EQ(run({}, errors), kExitCompleted);
  EXPECT_EQ(errors, "qelta3: randomisation seed 12345\n");
  EXPECT_EQ(read("report.txt"), readFile(kGoldenDir / "unordered_with_test" / "report.txt"));
}

TEST_F(CommandLineRunTest, TheSameSeedRepeatsTheTestAndAnotherSeedDoesNot) {
  write("data.txt", readFile(kGoldenDir / "unordered_with_test" / "data.txt"));
  std::string errors;
  ASSERT_EQ(run({"--seed", "7"}, errors), kExitCompleted);
  const std::string first = read("report.txt");
  ASSERT_EQ(run({"--seed", "7"}, errors), kExitCompleted);
  EXPECT_EQ(read("report.txt"), first);
  ASSERT_EQ(run({"--seed", "8"}, errors), kExitCompleted);
  const std::string other = read("report.txt");
  const auto results = first.find("*** Distribution of Missing Entries");
  ASSERT_NE(results, std::string::npos);
  EXPECT_EQ(other.substr(0, results), first.substr(0, results));
  EXPECT_NE(other.substr(results), first.substr(results));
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

}  // namespace
}  // namespace qelta
