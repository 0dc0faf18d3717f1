// A command line described by one table of rows: each row is an option (or an operand shown in
// the help), with its group, argument, default and the code that stores its value. The parser
// and the help text both come from the table, so they cannot drift apart.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelta {

// The headings of the help text, in the order shown.
enum class OptionGroup { Input, Analysis, Outputs, Other };

// What the parser fills; the command line defines it.
struct ParsedCommandLine;

struct OptionRow {
  // Stores the value (empty for a flag) in the parsed command line; returns why the value is
  // refused, or an empty text.
  using Apply = std::function<std::string(ParsedCommandLine&, const std::string& value)>;

  // The spellings shown in the help, "-h" before "--help". An operand has one name in capitals
  // and no `apply`: the parser takes operands by their place, not by this row.
  std::vector<std::string> names;
  // What follows the option ("N", "FILE"); empty for a flag, which takes no value.
  std::string argument;
  OptionGroup group = OptionGroup::Other;
  std::string description;
  // Told as "(default: ...)" after the description; empty when there is nothing to tell.
  std::string defaultText;
  Apply apply;
  // Other spellings that are accepted as this option and told in its description.
  std::vector<std::string> aliases = {};
  // May be given more than once, each value stored in turn.
  bool repeatable = false;

  bool isOperand() const { return !apply; }
  bool isFlag() const { return argument.empty(); }
};

// The number of single-character edits (insertions, deletions, substitutions, swaps of
// neighbours) that turn `from` into `to`.
std::size_t editDistance(std::string_view from, std::string_view to);

// Of `names`, the one nearest to `given` if it is near enough to be a likely slip of the
// fingers: a few edits away, or `given` is the start of that name alone.
std::optional<std::string> nearestName(std::string_view given,
                                       const std::vector<std::string>& names);

// One row of the help text: its names and argument, then its description, wrapped at
// `width`, in a column of its own when there is room for it.
std::string helpEntry(const std::string& shownNames, const std::string& description,
                      std::size_t width);

}  // namespace qelta
