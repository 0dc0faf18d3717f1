// The command line: `qelta3 [OPTIONS] DATA REPORT`, read into RunOptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/run_options.h"

namespace qelta {

// What every message of a command-line run on standard error begins with.
inline constexpr std::string_view kMessagePrefix = "qelta3: ";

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
