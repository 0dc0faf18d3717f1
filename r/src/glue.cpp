// The package's way into the engine: R's arguments made a request, the embedded run, and its
// outcome and JSON results made R vectors. R's interrupt is looked at between replicates of the
// randomisation test, on this (R's) thread only; it unwinds the run as a C++ exception that
// Rcpp turns back into R's interrupt.
#include <Rcpp.h>

#include <chrono>
#include <cstdint>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/library_run.h"
#include "platform/clock.h"

namespace {

using Json = nlohmann::json;

// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text) {
  // Steps from lead byte to lead byte: the first byte of a sequence tells how many continuation
  // bytes must follow. The bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot lead a sequence and end the
  // check at once. An empty text passes.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    if (c < 0x80) {
      more = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
    } else {
      return false;
    }
    // A sequence cut short by the end of the text fails here, before the loop below could read
    // past the end. With "caf" and a last byte 0xE9, i is 3 and more is 2; 5 is not below the size
    // 4, so the text is not UTF-8 and rString marks it Latin-1.
    if (i + more >= text.size() && more > 0) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      // A continuation byte has 10 as its top two bits, which the mask 0xC0 keeps.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// An R string of `text`'s bytes: UTF-8 when they are, else Latin-1, which any bytes are, so
// that writing the string back gives the very bytes.
SEXP rString(std::string_view text) {
  // The length is passed along because a string_view need not end in a NUL. The encoding mark
  // tells R how to read the bytes; the bytes themselves are not converted.
  return Rf_mkCharLenCE(text.data(), static_cast<int>(text.size()),
                        isUtf8(text) ? CE_UTF8 : CE_LATIN1);
}

// Each element is stored as rString made it, so its own encoding mark stays with it and one vector
// can hold both UTF-8 and Latin-1 strings. Storing it at once also keeps it reachable for R's
// garbage collector.
Rcpp::CharacterVector rStrings(const std::vector<std::string>& texts) {
  Rcpp::CharacterVector out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) SET_STRING_ELT(out, i, rString(texts[i]));
  return out;
}

// The report's lines, without their CR LF.
Rcpp::CharacterVector reportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop ends when start reaches the size, so a closing CR LF adds no empty last line:
  // "a\r\nb\r\n" gives "a" and "b". An empty line between two others is kept as "", and text after
  // the last CR LF becomes a line of its own.
  while (start < report.size()) {
    const std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(report.substr(start));
      break;
    }
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return rStrings(lines);
}

// One string of an R vector as UTF-8, with NA read as "?", the mark of a missing cell. The view
// points into memory that this function does not own, so callers copy it into a std::string
// straight away.
std::string_view cellsOf(const Rcpp::CharacterVector& cells, R_xlen_t i) {
  const SEXP cell = STRING_ELT(cells, i);
  if (cell == NA_STRING) return "?";
  return {Rf_translateCharUTF8(cell)};
}

// Looks at R's interrupt now and then: each look runs R code, too slow to make at every one of
// a million small replicates.
class InterruptCheck {
 public:
  // Called by the run with a number that is not used here; only the time since the last look
  // counts. The first look comes 50 ms after construction at the earliest. An interrupt leaves
  // checkUserInterrupt as an exception, so the caller must let it pass.
  void operator()(std::uint32_t) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    Rcpp::checkUserInterrupt();
  }

 private:
  // Steady rather than wall time, so that a change of the system's clock cannot hold back the
  // looks or crowd them together.
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

// [[Rcpp::export]]
Rcpp::List engine_run(std::string path, std::string shown_name, std::string started_by,
                      Rcpp::CharacterVector taxa, int characters, Rcpp::CharacterVector cells,
                      std::string alphabet, std::string cells_file, Rcpp::CharacterVector treatment,
                      bool randomise, int replicates, double seed, int threads, bool gaps_missing,
                      bool polymorphisms_missing, Rcpp::CharacterVector keep, bool reduced) {
  // An empty path means that the matrix comes from R's own cells; with a path given, taxa,
  // characters, cells, alphabet and cells_file are not read.
  qelta::LibraryRequest request;
  request.dataFileName = path;
  request.shownName = shown_name;
  request.startedBy = started_by;
  if (path.empty()) {
    qelta::CellTable table;
    for (R_xlen_t t = 0; t < taxa.size(); ++t) table.taxonNames.emplace_back(cellsOf(taxa, t));
    table.characterCount = characters;
    table.cells.reserve(static_cast<std::size_t>(cells.size()));
    // The cells are copied in the order given. nexusFromCellTable takes cell t * characterCount +
    // c for taxon t and character c, so the caller must pass them taxon by taxon, whereas an R
    // matrix is stored column by column.
    for (R_xlen_t i = 0; i < cells.size(); ++i) table.cells.emplace_back(cellsOf(cells, i));
    table.alphabet = alphabet;
    request.cells = std::move(table);
    request.cellsFileName = cells_file;
  }
  // Only a single word that is not NA sets the treatment; an empty vector, a longer one or NA
  // leaves the request's default. A word other than "ordered" and "unordered" selects Mixed.
  if (treatment.size() == 1 && treatment[0] != NA_STRING) {
    const std::string word = Rcpp::as<std::string>(treatment[0]);
    request.treatment = word == "ordered"     ? qelta::MultistateTreatment::AllOrdered
                        : word == "unordered" ? qelta::MultistateTreatment::AllUnordered
                                              : qelta::MultistateTreatment::Mixed;
  }
  request.randomise = randomise;
  request.replicates = static_cast<std::uint32_t>(replicates);
  // A negative seed means none was given. NA arrives as a NaN, for which the comparison is false
  // too, so the request's seed is also left unset then.
  if (seed >= 0) request.seed = static_cast<std::uint64_t>(seed);
  request.threads = static_cast<unsigned>(threads);
  request.readOptions.gapsAsMissing = gaps_missing;
  request.readOptions.polymorphismsAsMissing = polymorphisms_missing;
  for (R_xlen_t i = 0; i < keep.size(); ++i) request.keep.emplace_back(cellsOf(keep, i));
  // The plot is asked for on each run, while the reduced matrix depends on the caller's flag.
  request.plot = true;
  request.reducedMatrix = reduced;

  qelta::SystemClock clock;
  // Declared outside the try block so that there is an outcome to return when memory runs out: the
  // assignment has then not taken place, and the fields not set in the handler keep their initial
  // values.
  qelta::LibraryOutcome outcome;
  try {
    // Only bad_alloc is caught below. The exception that InterruptCheck lets through has to travel
    // on to Rcpp, or the user's interrupt would be lost.
    outcome = qelta::runLibraryAnalysis(request, clock, InterruptCheck());
  } catch (const std::bad_alloc&) {
    outcome.completed = false;
    outcome.error = "Out of memory - run abandoned";
  }
  // Text that may hold bytes of the data file goes through rString to get its encoding mark. The
  // report is split into lines, but the JSON stays one string, the form json_results parses.
  return Rcpp::List::create(
      Rcpp::Named("completed") = outcome.completed,
      Rcpp::Named("error") = Rcpp::CharacterVector::create(rString(outcome.error)),
      Rcpp::Named("messages") = rStrings(outcome.messages),
      Rcpp::Named("report") = reportLines(outcome.report),
      Rcpp::Named("json") = Rcpp::CharacterVector::create(rString(outcome.json)),
      Rcpp::Named("output_refusal") = Rcpp::CharacterVector::create(rString(outcome.outputRefusal)),
      Rcpp::Named("plot") = Rcpp::CharacterVector::create(rString(outcome.plot)),
      Rcpp::Named("reduced") = Rcpp::CharacterVector::create(rString(outcome.reducedMatrix)));
}

namespace {

// Turns a JSON array of numbers into an R integer vector; an empty array gives a vector of length
// zero. An element that is not a number makes get throw.
Rcpp::IntegerVector integers(const Json& array) {
  Rcpp::IntegerVector out(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) out[i] = array[i].get<int>();
  return out;
}

// The two totals are read as doubles because R's integers end at 2,147,483,647, which a count over
// a whole matrix can pass: 20,000 taxa by 150,000 characters are 3,000,000,000 cells. The counts
// for single taxa and characters are read as integers.
Rcpp::List census(const Json& c) {
  return Rcpp::List::create(
      Rcpp::Named("total_missing") = c.at("total_missing").get<double>(),
      Rcpp::Named("missing_per_taxon") = integers(c.at("missing_per_taxon")),
      Rcpp::Named("missing_per_character") = integers(c.at("missing_per_character")),
      Rcpp::Named("uninformative_comparisons") = c.at("uninformative_comparisons").get<double>());
}

// A JSON string, or NA for null.
SEXP optionalString(const Json& value) {
  // Both branches give a single R string element, not a vector, so the callers wrap the result in
  // CharacterVector::create.
  return value.is_null() ? NA_STRING : rString(value.get<std::string>());
}

// The equivalents of both tables, one pair a row, in columns.
Rcpp::List equivalence(const Json& tables) {
  // The vectors are the columns of one table and grow together, one element each per equivalent,
  // so they stay the same length. If taxon 1 lists 2 and 3, two rows with index 1 are added. A
  // taxon without equivalents adds none.
  std::vector<std::string> table;
  std::vector<int> index, equivalent, missing;
  std::vector<std::string> cls;
  // Flags are gathered as 0 and 1 in ints, the form in which R stores logicals.
  std::vector<int> sameNode, noData;
  for (const char* name : {"original", "recoded"}) {
    const Json& rows = tables.at(name);
    // A table that is null adds no rows; the other one is still read.
    if (rows.is_null()) continue;
    for (const Json& row : rows) {
      for (const Json& entry : row.at("equivalents")) {
        table.emplace_back(name);
        index.push_back(row.at("taxon").get<int>());
        equivalent.push_back(entry.at("taxon").get<int>());
        cls.push_back(entry.at("class").get<std::string>());
        sameNode.push_back(entry.at("same_node").get<bool>());
        noData.push_back(entry.at("no_informative_data").get<bool>());
      }
    }
  }
  return Rcpp::List::create(
      Rcpp::Named("table") = rStrings(table), Rcpp::Named("index") = Rcpp::wrap(index),
      Rcpp::Named("equivalent") = Rcpp::wrap(equivalent), Rcpp::Named("class") = rStrings(cls),
      Rcpp::Named("same_node") = Rcpp::LogicalVector(sameNode.begin(), sameNode.end()),
      Rcpp::Named("no_informative_data") = Rcpp::LogicalVector(noData.begin(), noData.end()));
}

// The rows of the table of the matrix as read: taxon, missing and missing_percent.
Rcpp::List originalRows(const Json& rows) {
  // One row for each entry of the table, including taxa without equivalents, which do not appear
  // in the result of equivalence.
  std::vector<int> taxon, missing;
  std::vector<double> percent;
  for (const Json& row : rows) {
    taxon.push_back(row.at("taxon").get<int>());
    missing.push_back(row.at("missing").get<int>());
    percent.push_back(row.at("missing_percent").get<double>());
  }
  return Rcpp::List::create(Rcpp::Named("taxon") = Rcpp::wrap(taxon),
                            Rcpp::Named("missing") = Rcpp::wrap(missing),
                            Rcpp::Named("missing_percent") = Rcpp::wrap(percent));
}

// One row per change. A change flagged "uninformative" concerns the character as a whole, so its
// taxon and its new state are NA.
Rcpp::List recoding(const Json& changes) {
  std::vector<int> character, taxon;
  std::vector<std::string> to;
  std::vector<int> uninformative;
  // Filled element by element as an R vector, since a std::string has no way to hold NA.
  Rcpp::CharacterVector toColumn(changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const Json& change = changes[i];
    character.push_back(change.at("character").get<int>());
    // The key may be absent, which counts as false. When it is true, "taxon" and "to" are not
    // looked up, so such an entry need not have them.
    const bool whole = change.value("uninformative", false);
    uninformative.push_back(whole);
    taxon.push_back(whole ? NA_INTEGER : change.at("taxon").get<int>());
    SET_STRING_ELT(toColumn, static_cast<R_xlen_t>(i),
                   whole ? NA_STRING : rString(change.at("to").get<std::string>()));
  }
  return Rcpp::List::create(Rcpp::Named("taxon") = Rcpp::wrap(taxon),
                            Rcpp::Named("character") = Rcpp::wrap(character),
                            Rcpp::Named("to") = toColumn,
                            Rcpp::Named("uninformative") =
                                Rcpp::LogicalVector(uninformative.begin(), uninformative.end()));
}

// A null stands for a run without the test and becomes R's NULL. Otherwise the result has one
// value for each of the three indices, in the order matrix, taxon, character, which the "index"
// column must match.
SEXP randomisation(const Json& test) {
  if (test.is_null()) return R_NilValue;
  Rcpp::NumericVector observed, p, expected;
  for (const char* index : {"matrix", "taxon", "character"}) {
    const Json& result = test.at(index);
    observed.push_back(result.at("observed").get<double>());
    p.push_back(result.at("p").get<double>());
    // The expected value may be null and is then NA; the observed value and p must be numbers.
    expected.push_back(result.at("expected").is_null() ? NA_REAL
                                                       : result.at("expected").get<double>());
  }
  return Rcpp::List::create(
      Rcpp::Named("index") = Rcpp::CharacterVector::create("matrix", "taxon", "character"),
      Rcpp::Named("observed") = observed, Rcpp::Named("p") = p, Rcpp::Named("expected") = expected,
      Rcpp::Named("replicates") = test.at("replicates").get<double>(),
      Rcpp::Named("seed") = test.at("seed").get<double>());
}

// One row per deletion record. The number of taxa in "all_retained" can differ between records, so
// that column is a list holding an integer vector for each row.
Rcpp::List deletions(const Json& records) {
  std::vector<int> taxon, retained;
  std::vector<std::string> name, cls, retainedName;
  std::vector<int> sameNode;
  Rcpp::List all(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& record = records[i];
    taxon.push_back(record.at("taxon").get<int>());
    name.push_back(record.at("name").get<std::string>());
    cls.push_back(record.at("class").get<std::string>());
    retained.push_back(record.at("retained").get<int>());
    retainedName.push_back(record.at("retained_name").get<std::string>());
    sameNode.push_back(record.at("same_node").get<bool>());
    all[static_cast<R_xlen_t>(i)] = integers(record.at("all_retained"));
  }
  return Rcpp::List::create(
      Rcpp::Named("taxon") = Rcpp::wrap(taxon), Rcpp::Named("name") = rStrings(name),
      Rcpp::Named("class") = rStrings(cls), Rcpp::Named("retained") = Rcpp::wrap(retained),
      Rcpp::Named("retained_name") = rStrings(retainedName),
      Rcpp::Named("same_node") = Rcpp::LogicalVector(sameNode.begin(), sameNode.end()),
      Rcpp::Named("all_retained") = all);
}

}  // namespace

// [[Rcpp::export]]
Rcpp::List json_results(std::string text) {
  // Malformed text makes parse throw, and at throws for a key that is not there. Rcpp turns these
  // exceptions into R errors, so a partly filled list is never returned.
  const Json json = Json::parse(text);
  return Rcpp::List::create(
      Rcpp::Named("data_file") =
          Rcpp::CharacterVector::create(optionalString(json.at("data_file"))),
      Rcpp::Named("format") = json.at("format").get<std::string>(),
      Rcpp::Named("title") = Rcpp::CharacterVector::create(optionalString(json.at("title"))),
      Rcpp::Named("taxa") = rStrings(json.at("taxa").get<std::vector<std::string>>()),
      Rcpp::Named("characters") = json.at("characters").get<int>(),
      Rcpp::Named("treatment") = json.at("treatment").get<std::string>(),
      Rcpp::Named("character_types") =
          rStrings(json.at("character_types").get<std::vector<std::string>>()),
      Rcpp::Named("census") =
          Rcpp::List::create(Rcpp::Named("original") = census(json.at("census").at("original")),
                             Rcpp::Named("recoded") = census(json.at("census").at("recoded"))),
      Rcpp::Named("original_rows") = originalRows(json.at("equivalence").at("original")),
      Rcpp::Named("equivalence") = equivalence(json.at("equivalence")),
      Rcpp::Named("recoding") = recoding(json.at("recoding")),
      Rcpp::Named("randomisation") = randomisation(json.at("randomisation")),
      Rcpp::Named("deletions") = deletions(json.at("deletions")),
      Rcpp::Named("retained") = integers(json.at("retained")));
}
