// Words quoted for a POSIX shell, so that a command line written in the report can be run again
// as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelta {

// The word as is when the shell would read it so, else in single quotes (a quote inside as
// '\'').
std::string shellQuoted(std::string_view word);

// The words quoted and joined by blanks.
std::string shellCommand(const std::vector<std::string>& words);

}  // namespace qelta
