// The command line: `qelta3 [OPTIONS] DATA REPORT`, read into RunOptions.
#pragma once

#include <string>
#include <vector>

#include "app/run_options.h"

namespace qelta {

enum class CommandLineAction {
  Run,      // options holds the run
  Help,     // text holds the usage
  Version,  // text holds the version line
  Refuse,   // text holds why, to be shown with the usage line
};

struct ParsedCommandLine {
  CommandLineAction action = CommandLineAction::Refuse;
  RunOptions options;
  std::string text;
};

// Reads the arguments that follow the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The one line that tells how the program is called, for refusals.
std::string usageLine();

}  // namespace qelta
