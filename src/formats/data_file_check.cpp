// The checks of a data file before the run goes on with it.
#include "formats/data_file_check.h"

#include <new>
#include <utility>

#include "formats/format_detection.h"
#include "formats/nexus_reader.h"
#include "formats/parsed_matrix.h"
#include "formats/tnt_reader.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"

namespace qelta {

namespace {

// Decides whether the opened file is accepted, by detecting its format and then checking or
// parsing it. A legacy file is scanned in place; a NEXUS or TNT file is parsed into a local
// matrix, which is moved into the context only when its reader returns without an error. Refusals
// come back as text, a ReadError being caught here and reduced to its message.
std::optional<std::string> checkLegacyFile(AnalysisContext& context) {
  if (!readCounts(context)) return "numbers of taxa and characters expected";
  try {
    checkCounts(context.taxonCount, context.characterCount);
  } catch (const ReadError& error) {
    return error.message;
  }
  RowScan scan = scanRows(context);
  if (scan.incompleteTaxon != 0) {
    std::string why =
        "the file ends before the states of taxon " + std::to_string(scan.incompleteTaxon);
    // If taxon 3 looks short and the file ends in taxon 5, both are named, as the earlier row may
    // be the cause.
    if (scan.shortTaxon != 0 && scan.shortTaxon < scan.incompleteTaxon) {
      why += "; taxon " + std::to_string(scan.shortTaxon) + " may be short of states";
    }
    return why;
  }
  context.description.warnings = std::move(scan.warnings);
  return std::nullopt;
}

void takeMatrix(AnalysisContext& context, ParsedMatrix& parsed) {
  context.taxonCount = static_cast<std::uint16_t>(parsed.taxonCount);
  context.characterCount = static_cast<std::uint16_t>(parsed.characterCount);
  context.matrix = std::move(parsed.store);
  context.description = std::move(parsed.description);
}

}  // namespace

std::optional<std::string> checkDataFile(AnalysisContext& context) {
  const DataFormat format = detectFormat(context.dataFile);
  // Reset before either path, so nothing from an earlier file's description stays behind a
  // refusal.
  context.description = MatrixDescription{};
  if (format == DataFormat::Legacy) return checkLegacyFile(context);
  ParsedMatrix parsed;
  try {
    if (format == DataFormat::Nexus) {
      readNexus(context.dataFile, context.readOptions, parsed);
    } else {
      readTnt(context.dataFile, context.readOptions, parsed);
    }
  } catch (const ReadError& error) {
    return error.message;
  } catch (const std::bad_alloc&) {
    return "the file is too large to be read into memory";
  }
  takeMatrix(context, parsed);
  return std::nullopt;
}

}  // namespace qelta
