// The deletion rule of safe taxonomic reduction, read from the key's wording: classes A, B and
// C let the other taxon go while the index taxon is retained; D lets neither go; E is C seen
// from the other side.
#include "reduction/taxon_reduction.h"

#include <algorithm>

#include "matrix/analysis_context.h"
#include "reduction/deletions_table.h"

namespace qelta {

namespace {

bool isSeniorClass(char equivalenceClass) {
  return equivalenceClass == 'A' || equivalenceClass == 'B' || equivalenceClass == 'C';
}

std::size_t taxaOf(const EquivalenceTable& table) {
  std::size_t taxa = 0;
  for (const EquivalenceRow& row : table) taxa = std::max<std::size_t>(taxa, row.taxon);
  return taxa;
}

bool inRange(std::uint16_t taxon, std::size_t taxa) {
  return taxon >= 1 && taxon <= taxa;
}

// The order of "before" in the rule: kept taxa first, then by number.
struct Precedence {
  const std::vector<bool>& kept;
  bool operator()(std::uint16_t i, std::uint16_t j) const {
    if (kept[i] != kept[j]) return kept[i];
    return i < j;
  }
};

// The taxa the rule lets go, before it is made sure that each keeps a taxon to stand for it.
std::vector<bool> markDeletions(const EquivalenceTable& table, const std::vector<bool>& kept) {
  const std::size_t taxa = kept.size() - 1;
  const Precedence before{kept};
  std::vector<bool> deleted(taxa + 1, false);
  for (const EquivalenceRow& row : table) {
    if (!inRange(row.taxon, taxa)) continue;
    for (const EquivalentEntry& entry : row.equivalents) {
      if (!inRange(entry.taxon, taxa) || entry.taxon == row.taxon || kept[entry.taxon]) continue;
      const bool identicalAndLater =
          (entry.equivalenceClass == 'A' || entry.equivalenceClass == 'B') &&
          before(row.taxon, entry.taxon);
      if (entry.equivalenceClass == 'C' || identicalAndLater) deleted[entry.taxon] = true;
    }
  }
  return deleted;
}

// For every deleted taxon, its retained seniors in ascending order, each with its entry.
std::vector<std::vector<std::pair<std::uint16_t, EquivalentEntry>>> findSeniors(
    const EquivalenceTable& table, const std::vector<bool>& deleted) {
  const std::size_t taxa = deleted.size() - 1;
  std::vector<std::vector<std::pair<std::uint16_t, EquivalentEntry>>> seniors(taxa + 1);
  for (const EquivalenceRow& row : table) {
    if (!inRange(row.taxon, taxa) || deleted[row.taxon]) continue;
    for (const EquivalentEntry& entry : row.equivalents) {
      if (!inRange(entry.taxon, taxa) || entry.taxon == row.taxon) continue;
      if (deleted[entry.taxon] && isSeniorClass(entry.equivalenceClass)) {
        seniors[entry.taxon].emplace_back(row.taxon, entry);
      }
    }
  }
  for (auto& list : seniors) {
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               list.end());
  }
  return seniors;
}

}  // namespace

TaxonReduction reduceTaxa(const EquivalenceTable& table, const std::vector<std::uint16_t>& kept) {
  const std::size_t taxa = taxaOf(table);
  std::vector<bool> isKept(taxa + 1, false);
  for (const std::uint16_t taxon : kept) {
    if (inRange(taxon, taxa)) isKept[taxon] = true;
  }
  std::vector<bool> deleted = markDeletions(table, isKept);

  // A deleted taxon always has a retained senior on a table the classification wrote. Classes
  // A and B join rows equal cell for cell, and class C is transitive and strict: i is known
  // wherever j is and more, and agrees with j there. From a deleted taxon j, follow C seniors
  // upwards to a taxon t that has none; of the rows equal to t, the first in the rule's order
  // (kept taxa first, then by number) has no C senior either and no equal row before it, so
  // the rule keeps it, kept on request or not. That taxon is a C senior of j when j went as a
  // C junior, and an A or B senior of j when j went for an equal row before it (t is then j or
  // a row equal to it). Keeping taxa on request only changes which row of a set comes first.
  // A table from elsewhere may break that; a taxon left with nobody to stand for it is kept
  // rather than lost. Keeping taxa only adds seniors, so one more pass settles it.
  auto seniors = findSeniors(table, deleted);
  bool orphans = false;
  for (std::size_t j = 1; j <= taxa; ++j) {
    if (deleted[j] && seniors[j].empty()) {
      deleted[j] = false;
      orphans = true;
    }
  }
  if (orphans) seniors = findSeniors(table, deleted);

  TaxonReduction reduction;
  reduction.taxonCount = static_cast<std::uint32_t>(taxa);
  for (std::size_t j = 1; j <= taxa; ++j) {
    const auto taxon = static_cast<std::uint16_t>(j);
    if (!deleted[j]) {
      reduction.retained.push_back(taxon);
      continue;
    }
    TaxonDeletion deletion;
    deletion.taxon = taxon;
    deletion.retained = seniors[j].front().first;
    deletion.equivalenceClass = seniors[j].front().second.equivalenceClass;
    deletion.sameNode = seniors[j].front().second.sameNode;
    for (const auto& senior : seniors[j]) deletion.allRetained.push_back(senior.first);
    reduction.deletions.push_back(std::move(deletion));
  }
  return reduction;
}

const EquivalenceTable& lastEquivalenceTable(const AnalysisContext& context) {
  return context.recodedTable ? *context.recodedTable : context.originalTable;
}

TaxonReduction reduceRunTaxa(const AnalysisContext& context) {
  return reduceTaxa(lastEquivalenceTable(context), context.run.keptTaxa);
}

std::string outgroupWarning(const TaxonReduction& reduction, const std::vector<std::string>& names) {
  if (reduction.deletions.empty() || reduction.deletions.front().taxon != 1) return {};
  return "Warning: taxon 1 (" + displayName(taxonName(names, 1)) +
         "), the default outgroup of TNT and PAUP*, is deleted; --keep 1 keeps it";
}

std::string reductionSummary(const TaxonReduction& reduction) {
  return "Safe taxonomic reduction: " + std::to_string(reduction.deletions.size()) + " of " +
         std::to_string(reduction.taxonCount) + " taxa can be deleted";
}

}  // namespace qelta
