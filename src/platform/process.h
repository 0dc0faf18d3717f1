// What the program takes from its process: the arguments it was started with and what its
// standard streams are. Each system provides, in process_<os>.cpp:
//   - the arguments in UTF-8, whatever the system hands over (Windows: UTF-16);
//   - standard input, output and error set to pass bytes through unchanged (no newline or
//     end-of-file translation), so that a report written to standard output has the bytes of
//     a report written to a file;
//   - whether standard error is shown on a terminal (a console), where progress may be drawn.
#pragma once

#include <string>
#include <vector>

namespace qelta {

// Sets the standard streams up; called once, first thing.
void prepareStandardStreams();
// The command-line arguments after the program's name, in UTF-8; `argc` and `argv` are main's.
std::vector<std::string> commandLineArguments(int argc, char** argv);
bool standardErrorIsTerminal();

}  // namespace qelta
