// A data file that is a stream rather than a file on disk: the standard input ("-"), a FIFO or
// a process substitution (a pipe). It is read whole into memory, where the readers can go back
// in it as in a file. Each operating system provides it in stream_input_<os>.cpp.
#pragma once

#include <string>

namespace qelta {

// The name that stands for the standard input.
inline constexpr const char* kStandardInputName = "-";

// True when `path` is "-" or names a pipe or FIFO.
bool isStreamName(const std::string& path);

// Everything the stream gives up to its end; false, with `error` saying why, when it cannot be
// opened or read.
bool readWholeStream(const std::string& path, std::string& bytes, std::string& error);

}  // namespace qelta
