// The JSON of a run's results, built with nlohmann::ordered_json so that the keys keep the
// order a reader of the file expects. Every real is formatted as the report formats it and
// parsed back, so a script reads the very numbers the report shows. The tables of equivalents
// can hold millions of items: they are written row by row, one row a line, rather than built
// whole as a document, which would take many times the memory of the text.
#include "output/json_results.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>

#include "matrix/analysis_context.h"
#include "missing/randomisation.h"
#include "reduction/deletions_table.h"
#include "reduction/taxon_reduction.h"
#include "report/number_format.h"
#include "report/shell_words.h"

namespace qelta {

namespace {

using Json = nlohmann::ordered_json;

// numerator / denominator as the report writes it with `decimals` decimals.
double reportedReal(std::uint64_t numerator, std::uint64_t denominator, int decimals) {
  const std::string text = formatFixed(numerator, denominator, 0, decimals);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string_view formatName(DataFormat format) {
  switch (format) {
    case DataFormat::Nexus:
      return "nexus";
    case DataFormat::Tnt:
      return "tnt";
    case DataFormat::Legacy:
      break;
  }
  return "legacy";
}

std::string_view treatmentName(MultistateTreatment treatment) {
  switch (treatment) {
    case MultistateTreatment::AllOrdered:
      return "ordered";
    case MultistateTreatment::AllUnordered:
      return "unordered";
    case MultistateTreatment::Mixed:
      return "mixed";
    case MultistateTreatment::NotAsked:
      break;
  }
  return "not_asked";
}

// The title without the blanks around it; null when there is none.
Json title(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return nullptr;
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Entry 0 of the census tables is unused: the arrays start at taxon or character 1.
Json fromOne(const std::vector<std::uint32_t>& counts) {
  Json array = Json::array();
  for (std::size_t i = 1; i < counts.size(); ++i) array.push_back(counts[i]);
  return array;
}

Json census(const MissingCensus& c) {
  return Json{{"total_missing", c.totalMissing},
              {"missing_per_taxon", fromOne(c.missingPerTaxon)},
              {"missing_per_character", fromOne(c.missingPerCharacter)},
              {"uninformative_comparisons", c.uninformativeComparisons}};
}

// Names are read as bytes: one that is not UTF-8 is written with the replacement character
// rather than ending the run.
std::string compact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A table as a JSON array, one row a line at the depth of the "equivalence" object's members.
void appendTable(std::string& text, const EquivalenceTable& rows, int characterCount) {
  if (rows.empty()) {
    text += "[]";
    return;
  }
  text += "[";
  const char* separator = "\n      ";
  for (const EquivalenceRow& row : rows) {
    Json equivalents = Json::array();
    for (const EquivalentEntry& entry : row.equivalents) {
      equivalents.push_back(Json{{"taxon", entry.taxon},
                                 {"class", std::string(1, entry.equivalenceClass)},
                                 {"same_node", entry.sameNode},
                                 {"no_informative_data", entry.noInformativeData}});
    }
    text += separator;
    text += compact(
        Json{{"taxon", row.taxon},
             {"missing", row.missing},
             {"missing_percent", reportedReal(100U * std::uint64_t{row.missing},
                                              static_cast<std::uint64_t>(characterCount), 2)},
             {"equivalents", std::move(equivalents)}});
    separator = ",\n      ";
  }
  text += "\n    ]";
}

Json recoding(const RecodingChanges& changes) {
  Json array = Json::array();
  for (const RecodingChange& change : changes) {
    if (change.taxon == 0) {
      array.push_back(Json{{"character", change.character}, {"uninformative", true}});
    } else {
      array.push_back(Json{{"taxon", change.taxon},
                           {"character", change.character},
                           {"to", std::string(1, change.to)}});
    }
  }
  return array;
}

Json index(const IndexResult& result, std::uint32_t replicates) {
  return Json{
      {"observed", reportedReal(result.observedSum, result.divisor, 4)},
      {"p", reportedReal(result.count, std::uint64_t{replicates} + 1, pValueDecimals(replicates))},
      {"expected", result.hasExpected
                       ? Json(reportedReal(result.expectedNumerator, result.expectedDenominator, 4))
                       : Json(nullptr)}};
}

Json randomisation(const std::optional<RandomisationResult>& result) {
  if (!result) return nullptr;
  return Json{{"replicates", result->replicates},
              {"seed", result->seed},
              {"matrix", index(result->matrix, result->replicates)},
              {"taxon", index(result->taxon, result->replicates)},
              {"character", index(result->character, result->replicates)}};
}

Json reinsertion(const std::optional<ReinsertionRecord>& record,
                 const std::vector<std::string>& names) {
  if (!record) return nullptr;
  Json placements = Json::array();
  for (const TaxonPlacement& placement : record->placements) {
    placements.push_back({{"tree", placement.tree},
                          {"taxon", placement.taxon},
                          {"name", taxonName(names, placement.taxon)},
                          {"class", std::string(1, placement.equivalenceClass)},
                          {"retained", placement.retained},
                          {"positions", placement.positions},
                          {"placed", placement.placed},
                          {"reason", placement.placed ? Json(nullptr) : Json(placement.reason)},
                          {"where", placement.where}});
  }
  return Json{{"mode", record->mode},
              {"trees_in", record->treesIn},
              {"trees_out", record->treesOut},
              {"taxa_put_back", record->taxaPutBack},
              {"taxa_left_out", record->taxaLeftOut},
              {"max_trees", record->maxTrees},
              {"stopped_at_max_trees", record->stoppedAtMaxTrees},
              {"placements", std::move(placements)}};
}

Json deletions(const TaxonReduction& reduction, const std::vector<std::string>& names) {
  Json records = Json::array();
  for (const TaxonDeletion& deletion : reduction.deletions) {
    records.push_back({{"taxon", deletion.taxon},
                       {"name", displayName(taxonName(names, deletion.taxon))},
                       {"class", std::string(1, deletion.equivalenceClass)},
                       {"retained", deletion.retained},
                       {"retained_name", displayName(taxonName(names, deletion.retained))},
                       {"same_node", deletion.sameNode},
                       {"all_retained", deletion.allRetained}});
  }
  return records;
}

std::string_view sourceName(ChoiceSource source) {
  switch (source) {
    case ChoiceSource::Dialogue:
      return "dialogue";
    case ChoiceSource::Option:
      return "option";
    case ChoiceSource::DataFile:
      return "data_file";
    case ChoiceSource::Default:
      break;
  }
  return "default";
}

// The facts of the report's "Run" lines, as values.
Json runFacts(const AnalysisContext& context) {
  const RunFacts& run = context.run;
  const ReadOptions& read = context.readOptions;
  Json started = "dialogue";
  if (!run.startedByDialogue) started = run.startedBy.empty() ? "command_line" : run.startedBy;
  // The command line quoted for a shell, as the report's "Started:" line gives it.
  Json command = nullptr;
  if (!run.startedByDialogue && run.startedBy.empty()) {
    std::vector<std::string> words = {"qelta3"};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    command = shellCommand(words);
  }
  Json ordering = nullptr;
  if (context.treatment == MultistateTreatment::Mixed) {
    ordering = context.description.declaresOrdering ? "data_file" : "none";
  }
  Json randomisation = nullptr;
  if (context.randomisation) {
    randomisation = Json{{"replicates", context.randomisation->replicates},
                         {"seed", context.randomisation->seed}};
  }
  return Json{
      {"program", "qelta3"},
      {"version", run.version},
      {"started", std::move(started)},
      {"command", command},
      {"arguments", run.arguments},
      {"format", formatName(context.description.format)},
      {"warnings", context.description.warnings},
      {"treatment", treatmentName(context.treatment)},
      {"treatment_source", context.treatment == MultistateTreatment::NotAsked
                               ? Json(nullptr)
                               : Json(sourceName(run.treatmentSource))},
      {"ordering", std::move(ordering)},
      {"gaps", read.gapsAsMissing ? "missing"
               : read.gapsAsState ? "state"
                                  : "symbol"},
      {"gaps_source", sourceName(run.gapSource)},
      {"polymorphisms", read.polymorphismsAsMissing ? "missing" : "symbol"},
      {"polymorphisms_source", sourceName(run.polymorphismSource)},
      {"kept", run.keptTaxa},
      {"randomisation", std::move(randomisation)},
  };
}

}  // namespace

std::string renderJsonResults(const AnalysisContext& context, const std::string& version) {
  const MatrixDescription& description = context.description;
  const int characters = context.characterCount;
  Json types = Json::array();
  for (int character = 1; character <= characters; ++character) {
    types.push_back(context.matrix.type(character) == CharacterType::Ordered ? "O" : "U");
  }
  std::vector<std::string> shownNames;
  for (const std::string& name : description.taxonNames) shownNames.push_back(displayName(name));
  Json head{
      {"program", "qelta3"},
      {"version", version},
      {"data_file", context.dataFileName},
      {"format", formatName(description.format)},
      {"title", title(description.title)},
      {"taxa", shownNames},
      {"characters", characters},
      {"treatment", treatmentName(context.treatment)},
      {"character_types", std::move(types)},
      {"census",
       {{"original", census(context.originalCensus)}, {"recoded", census(context.recodedCensus)}}},
  };
  const TaxonReduction reduction = reduceRunTaxa(context);
  Json tail{
      {"recoding", recoding(context.recodingChanges)},
      {"randomisation", randomisation(context.randomisation)},
      {"deletions", deletions(reduction, description.taxonNames)},
      {"retained", reduction.retained},
      {"kept", context.run.keptTaxa},
      {"run", runFacts(context)},
  };
  // Only a run that puts taxa back has the key, so that the JSON of every other run is as it was.
  if (context.reinsertion) {
    tail["reinsertion"] = reinsertion(context.reinsertion, description.taxonNames);
  }

  // One member a line, in the order above, with the tables of equivalents between the head
  // and the tail.
  std::string text = "{\n";
  for (const auto& [key, value] : head.items()) {
    text.append("  ").append(compact(key)).append(": ").append(compact(value)).append(",\n");
  }
  text += "  \"equivalence\": {\n    \"original\": ";
  appendTable(text, context.originalTable, characters);
  text += ",\n    \"recoded\": ";
  if (context.recodedTable) {
    appendTable(text, *context.recodedTable, characters);
  } else {
    text += "null";
  }
  text += "\n  }";
  for (const auto& [key, value] : tail.items()) {
    text.append(",\n  ").append(compact(key)).append(": ").append(compact(value));
  }
  text += "\n}\n";
  return text;
}

}  // namespace qelta
