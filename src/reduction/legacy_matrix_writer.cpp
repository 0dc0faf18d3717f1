// The reduced matrix as a legacy data file: counts and title on the first line, one row per
// retained taxon (name, blank, symbols), then the "ordered" line with its list when the data
// file had one. Lines end with CR LF, as the format has them.
#include <string_view>

#include "matrix/data_file.h"
#include "reduction/deletions_table.h"
#include "reduction/reduced_matrix.h"

namespace qelta {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNumbersPerLine = 20;

bool endsALine(char c) {
  return c == '\r' || c == '\n' || c == kEndOfFile;
}

// The reader passes over blanks, tabs and line ends between symbols and stops at a code 26, so
// none of them can stand as a cell.
bool writable(char c) {
  return c != ' ' && c != '\t' && !endsALine(c);
}

// A name runs to the first blank or tab, so it has none inside; line ends that two empty lines
// before a row put into its name are dropped, so the row keeps to its line.
std::string legacyName(const std::string& name) {
  std::string written;
  for (const char c : name) {
    if (!endsALine(c)) written += c;
  }
  return written;
}

}  // namespace

std::optional<std::string> renderLegacyMatrix(const ReducedMatrixSource& source,
                                              std::string& error) {
  const MatrixDescription& description = source.description;
  std::string text;
  text.reserve(source.taxa.size() * (source.characterCount + 24U) + 128U);
  text += std::to_string(source.taxa.size());
  text += ' ';
  text += std::to_string(source.characterCount);
  // The title is the rest of the counts line; it keeps the blank that stood before it, and a
  // title without one gets one so it cannot run into the count.
  if (!description.title.empty()) {
    if (static_cast<unsigned char>(description.title.front()) > ' ') text += ' ';
    for (const char c : description.title) text += endsALine(c) ? ' ' : c;
  }
  text += kLineEnd;

  for (const std::uint16_t taxon : source.taxa) {
    // An empty name leaves the row starting with its blank: the reader takes that blank as
    // the name, which is as near to none as the format comes.
    text += legacyName(taxonName(description.taxonNames, taxon));
    text += ' ';
    const char* cells = source.matrix.row(taxon);
    for (int c = 0; c < source.characterCount; ++c) {
      if (!writable(cells[c])) {
        error = cellPlace(source, taxon, c + 1) + "a blank, tab, line end or end-of-file mark " +
                "cannot be written as a symbol of a legacy data file";
        return std::nullopt;
      }
    }
    text.append(cells, source.characterCount);
    text += kLineEnd;
  }

  // Under mixed treatment the list gives the same types back: an empty list says that every
  // character is unordered.
  if (const std::vector<CharacterType> types = reducedTypes(source); !types.empty()) {
    text += "ordered";
    text += kLineEnd;
    const std::vector<int> ordered = charactersOfType(types, CharacterType::Ordered);
    for (std::size_t k = 0; k < ordered.size(); ++k) {
      text += std::to_string(ordered[k]);
      const bool lineFull = (k + 1) % kNumbersPerLine == 0 || k + 1 == ordered.size();
      text += lineFull ? kLineEnd : " ";
    }
  }
  return text;
}

}  // namespace qelta
