// The command line: `qelta3 [OPTIONS] DATA REPORT`, read into RunOptions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "app/run_options.h"

namespace qelta {

// What every message of a command-line run on standard error begins with.
inline constexpr std::string_view kMessagePrefix = "qelta3: ";
// What a message about an option that changes nothing begins with, after kMessagePrefix.
inline constexpr std::string_view kWarningPrefix = "warning: ";

// The help is laid out for this width unless the terminal is wider.
inline constexpr std::size_t kHelpWidth = 80;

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
  // Options given that change nothing in this run, one line each, without the prefixes.
  std::vector<std::string> warnings;
};

using CommandLineOption = OptionRow;

// Every option and operand of the command line, in the order of the help text.
const std::vector<CommandLineOption>& commandLineOptions();

// Reads the arguments that follow the program name; a help text is laid out for `helpWidth`.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments,
                                   std::size_t helpWidth = kHelpWidth);

// The help text, each line at most `width` columns (80 at the least).
std::string helpText(std::size_t width = kHelpWidth);

// The one line that tells how the program is called, for refusals.
std::string usageLine();

}  // namespace qelta
