// The table of TNT's command names, and the abbreviations it allows.
#include "formats/tnt_commands.h"

#include <cctype>
#include <string_view>

#include "formats/nexus_tokens.h"

namespace qelta {

namespace {

// Every command of TNT, so that an abbreviation is taken only when TNT would take it too: "mx"
// could be mxram or mxproc, "tax" taxname, taxcode or taxonomy.
constexpr std::string_view kCommands[] = {
    "agroup",   "alltrees",   "apo",       "bbreak",    "blength",   "break",   "bsupport",
    "ccode",    "cdata",      "chkmoves",  "clbuffer",  "cls",       "cnames",  "collapse",
    "comcomp",  "condense",   "constrain", "costs",     "cscores",   "dmerge",  "drift",
    "echo",     "edit",       "export",    "force",     "freqdifs",  "help",    "hold",
    "hybrid",   "ienum",      "info",      "keep",      "lintrees",  "log",     "lquote",
    "macro",    "majority",   "minmax",    "mixtrees",  "mult",      "mxproc",  "mxram",
    "naked",    "nelsen",     "nstates",   "outgroup",  "pause",     "piwe",    "procedure",
    "prunmult", "prunnelsen", "prupdate",  "qcollapse", "qnelsen",   "quit",    "quote",
    "ratchet",  "rebuild",    "report",    "reroot",    "resample",  "rfreqs",  "rseed",
    "run",      "save",       "sectsch",   "silent",    "slfwindow", "smatrix", "sort",
    "sprit",    "subopt",     "taxcode",   "taxname",   "taxonomy",  "tchoose", "tfuse",
    "timeout",  "tnodes",     "tread",     "tsave",     "ttags",     "unique",  "view",
    "warn",     "xcomp",      "xgroup",    "xinact",    "xmult",     "xperm",   "xread",
    "xwipe",    "zzz",
};

// The start is compared through sameWord, as the whole name is in tntCommand, so an abbreviation
// and a full name match by one rule.
bool startsWith(std::string_view name, std::string_view start) {
  return start.size() <= name.size() && sameWord(name.substr(0, start.size()), start);
}

}  // namespace

std::string_view commandLetters(std::string_view word) {
  std::size_t length = 0;
  // The bound is tested before the index. The cast matters because isalpha is undefined for a
  // negative char, which a byte above 127 can be.
  while (length < word.size() && std::isalpha(static_cast<unsigned char>(word[length])) != 0) {
    ++length;
  }
  // The result is a view into the caller's text, so it must not outlive it.
  return word.substr(0, length);
}

// What is returned views the literals of kCommands, not `word`, so readCommandName may pass a
// local string and still return the result.
std::string_view tntCommand(std::string_view word) {
  const std::string_view letters = commandLetters(word);
  if (letters.empty()) return {};
  std::string_view found;
  int matches = 0;
  for (const std::string_view name : kCommands) {
    // A full name wins at once, whatever starts were counted before it.
    if (sameWord(name, letters)) return name;
    if (startsWith(name, letters)) {
      found = name;
      ++matches;
    }
  }
  // `found` holds only the last match, so the count decides: "ns" fits nstates alone and gives it,
  // while "pr" fits procedure, prunmult, prunnelsen and prupdate, four names, and gives an empty
  // view.
  return matches == 1 ? found : std::string_view{};
}

}  // namespace qelta
