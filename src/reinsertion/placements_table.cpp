// The placements as tab-separated values, for R and Python.
#include "reinsertion/placements_table.h"

#include "reduction/deletions_table.h"

namespace qelta {

namespace {

// Tabs and line breaks inside a name would add columns or lines to the table, so each is replaced
// by one space: a name "A", tab, "b" comes out as "A b".
std::string field(const std::string& text) {
  std::string cleaned = text;
  for (char& c : cleaned) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return cleaned;
}

}  // namespace

std::string renderPlacementsTable(const ReinsertionRecord& record,
                                  const std::vector<std::string>& taxonNames) {
  std::string text = "tree\ttaxon\tname\tclass\tretained\tpositions\tplaced\twhere\n";
  for (const TaxonPlacement& placement : record.placements) {
    // The eight fields must keep the order of the header above. The name alone goes through
    // field(). The "placed" column reads "yes", or "no: " followed by the reason.
    text += std::to_string(placement.tree) + '\t' + std::to_string(placement.taxon) + '\t' +
            field(taxonName(taxonNames, placement.taxon)) + '\t' + placement.equivalenceClass +
            '\t' + std::to_string(placement.retained) + '\t' + std::to_string(placement.positions) +
            '\t' + (placement.placed ? std::string("yes") : "no: " + placement.reason) + '\t' +
            placement.where + '\n';
  }
  return text;
}

}  // namespace qelta
