// A whole run through the command line as the tests make it: the given options, then the data
// file and report.txt, on the fixed clock, with standard error kept for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "support/fixed_clock.h"

namespace qelta::testing {

inline int runCommandLine(std::vector<std::string> options, const std::string& dataFile,
                          std::string& errors, bool errorsOnTerminal = false) {
  options.push_back(dataFile);
  options.push_back("report.txt");
  // A report left by an earlier run must not pass for this run's.
  std::remove("report.txt");
  const ParsedCommandLine parsed = parseCommandLine(options);
  EXPECT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
  FixedClock clock;
  std::ostringstream stream;
  const int status = runAnalysis(parsed.options, clock, stream, errorsOnTerminal);
  errors = stream.str();
  return status;
}

}  // namespace qelta::testing
