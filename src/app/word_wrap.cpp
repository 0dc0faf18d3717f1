// Greedy filling: each word goes on the current line when it fits, else starts the next.
#include "app/word_wrap.h"

#include <algorithm>
#include <sstream>

namespace qelta {

// Lays out words greedily, counting columns as bytes; fitToRows splits what wrapWords returns at
// its line ends, then cuts it to the rows allowed. The first indent is only counted, not written.
std::string wrapWords(std::string_view text, std::size_t width, std::size_t indent,
                      std::size_t firstIndent) {
  std::string out;
  std::size_t column = firstIndent;
  bool lineHasWord = false;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end;
    // The 1 is the blank before the word: at width 10 and column 4, five letters fit, six start a
    // new line.
    if (lineHasWord && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineHasWord = false;
    }
    if (lineHasWord) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineHasWord = true;
  }
  out += '\n';
  return out;
}

std::vector<std::string> fitToRows(const std::vector<std::string>& texts, std::size_t width,
                                   std::size_t rows) {
  constexpr std::string_view kCut = "...";
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    // An empty text still takes one row, since wrapWords returns a lone line end for it.
    std::istringstream wrapped(wrapWords(text, width, 0, 0));
    for (std::string line; std::getline(wrapped, line);) lines.push_back(line);
  }
  // Decided before the trimming below, which would hide the loss.
  const bool cut = lines.size() > rows ||
                   std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.size() > width; });
  if (lines.size() > rows) lines.resize(rows);
  for (std::string& line : lines) line.resize(std::min(line.size(), width));
  if (cut && !lines.empty()) {
    std::string& last = lines.back();
    // Makes room for the dots: at width 10 a full row keeps 7 characters, at width 2 none.
    last.resize(std::min(last.size(), width - std::min(width, kCut.size())));
    last += kCut.substr(0, width);
  }
  return lines;
}

}  // namespace qelta
