// Greedy filling: each word goes on the current line when it fits, else starts the next.
#include "app/word_wrap.h"

#include <algorithm>

namespace qelta {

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

}  // namespace qelta
