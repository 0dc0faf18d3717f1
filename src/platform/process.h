// What the program takes from its process: the arguments it was started with and what its
// standard streams are. Each system provides, in process_<os>.cpp:
//   - the arguments in UTF-8, whatever the system hands over (Windows: UTF-16);
//   - standard input, output and error set to pass bytes through unchanged (no newline or
//     end-of-file translation), so that a report written to standard output has the bytes of
//     a report written to a file;
//   - whether standard error is shown on a terminal (a console), where progress may be drawn;
//   - the width of the terminal standard output is shown on, for text laid out to fit it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qelta {

// Sets the standard streams up; called once, first thing.
void prepareStandardStreams();
// The command-line arguments after the program's name, in UTF-8; `argc` and `argv` are main's.
std::vector<std::string> commandLineArguments(int argc, char** argv);
bool standardErrorIsTerminal();
// The columns of the terminal (console) standard output goes to; 0 when it is none or does not
// tell its size.
std::size_t standardOutputColumns();

}  // namespace qelta
