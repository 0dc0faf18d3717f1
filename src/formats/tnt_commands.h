// The names of TNT's commands, which TNT takes by any start of the name that no other command
// shares ("xr" for xread, "cc" for ccode, "mxr" for mxram).
#pragma once

#include <string_view>

namespace qelta {

// The command a word names: the letters it begins with, taken as the whole name of a command or
// as a start of one name alone; empty when they name none (or several).
std::string_view tntCommand(std::string_view word);

// The letters a word of a TNT file begins with: a command glues its settings on, as in
// "taxname=;", "mxram+64;" or "proc/;".
std::string_view commandLetters(std::string_view word);

}  // namespace qelta
