// The deletions as tab-separated values.
#include "reduction/deletions_table.h"

namespace qelta {

namespace {

// Only these four characters count: a form feed or vertical tab in a name is neither trimmed nor
// made a blank.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// A tab or line end inside a name would also shift the columns of the table or split a record.
std::string displayName(const std::string& name) {
  std::size_t first = 0;
  std::size_t last = name.size();
  while (first < last && isSpace(name[first])) ++first;
  while (last > first && isSpace(name[last - 1])) --last;
  // For a name of blanks alone, first has reached last, so this gives an empty string.
  std::string shown = name.substr(first, last - first);
  for (char& c : shown) {
    if (isSpace(c)) c = ' ';
  }
  return shown;
}

const std::string& taxonName(const std::vector<std::string>& taxonNames, std::uint16_t taxon) {
  // Static, so the reference returned for a missing name stays valid after the call.
  static const std::string kNoName;
  // Taxa count from 1: with three names, 0 and 4 both give the empty name, while 3 reads element
  // 2.
  if (taxon < 1 || taxon > taxonNames.size()) return kNoName;
  return taxonNames[taxon - 1U];
}

std::string renderDeletionsTable(const TaxonReduction& reduction,
                                 const std::vector<std::string>& taxonNames) {
  std::string text = "taxon\tname\tclass\tretained\tretained_name\tsame_node\tall_retained\n";
  for (const TaxonDeletion& deletion : reduction.deletions) {
    text += std::to_string(deletion.taxon);
    text += '\t';
    text += displayName(taxonName(taxonNames, deletion.taxon));
    text += '\t';
    text += deletion.equivalenceClass;
    text += '\t';
    text += std::to_string(deletion.retained);
    text += '\t';
    text += displayName(taxonName(taxonNames, deletion.retained));
    // The tabs here close retained_name and open all_retained, so the list below adds none.
    text += deletion.sameNode ? "\tyes\t" : "\tno\t";
    for (std::size_t k = 0; k < deletion.allRetained.size(); ++k) {
      if (k > 0) text += ',';
      text += std::to_string(deletion.allRetained[k]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace qelta
