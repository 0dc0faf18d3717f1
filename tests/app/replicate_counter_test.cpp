// The replicate counter of the dialogue on both console faces.
#include "app/replicate_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace qelta {
namespace {

// Calls the counter once for each replicate from 1 up, as a test run would, and returns all the
// console received, heading included.
std::string shown(std::uint32_t replicates, bool redraws) {
  testing::ScriptedConsole console;
  console.setRedrawsInPlace(redraws);
  ReplicateCounter counter(console, replicates);
  for (std::uint32_t r = 1; r <= replicates; ++r) counter(r);
  return console.transcript();
}

TEST(ReplicateCounterTest, TerminalShowsEveryReplicateInTheCounterArea) {
  std::string expected = "[prompt]Testing by randomisation \n";
  for (int r = 1; r <= 999; ++r) expected += "[counter]" + std::to_string(r);
  EXPECT_EQ(shown(999, true), expected);
}

TEST(ReplicateCounterTest, PlainConsoleShowsOneLineOfMilestones) {
  struct MilestoneCase {
    std::uint32_t replicates;
    const char* line;
  };
  // The step is the largest power of ten below the count, and the last replicate closes the line
  // even off the step: 1000 goes by hundreds to ten numbers, while 1100 goes by thousands and
  // gives 1000 1100. A single replicate shows just 1.
  const MilestoneCase cases[] = {
      {999, "100 200 300 400 500 600 700 800 900 999"},
      {1, "1"},
      {150, "100 150"},
      {1000, "100 200 300 400 500 600 700 800 900 1000"},
      {1100, "1000 1100"},
      {1000000, "100000 200000 300000 400000 500000 600000 700000 800000 900000 1000000"},
  };
  for (const MilestoneCase& c : cases) {
    EXPECT_EQ(shown(c.replicates, false),
              std::string("[prompt]Testing by randomisation \n[counter]") + c.line)
        << c.replicates;
  }
}

}  // namespace
}  // namespace qelta
