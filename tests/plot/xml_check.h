// Well-formedness of a document by the XML parser of libxml2 (xmllint), run on a private file.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace qelta::testing {

// Empty when `document` is well-formed XML, otherwise what the parser said.
inline std::string xmlProblems(std::string_view document) {
  TempDir dir;
  const std::string file = dir.write("picture.svg", document);
  const std::string messages = dir.file("messages.txt");
  const std::string command = "xmllint --noout '" + file + "' 2>'" + messages + "'";
  const int status = std::system(command.c_str());
  if (status == 0) return {};
  const std::string said = TempDir::read(messages);
  return said.empty() ? "xmllint did not run (status " + std::to_string(status) + ")" : said;
}

}  // namespace qelta::testing
