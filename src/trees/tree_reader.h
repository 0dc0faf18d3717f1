// Reading a file of trees in any of the three notations, told apart by content.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trees/tree.h"

namespace qelta {

// NEXUS when the first word after blanks and comments is "#NEXUS" (any case); TNT when a
// command begins with "tread", or when a tree in parentheses holds no comma; else Newick.
TreeFormat detectTreeFormat(std::string_view text);

// The trees of a file, with every leaf's label as written: names as read (a bare "_" a blank in
// Newick and NEXUS), NEXUS tokens replaced by their TRANSLATE names, a number left as a
// number. Nothing, with `error` saying what and where, when the text is not a file of trees.
std::optional<TreeFile> readTreeFile(std::string_view text, std::string& error);

}  // namespace qelta
