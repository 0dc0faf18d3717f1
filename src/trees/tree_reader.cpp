// The three notations of trees. Newick: trees one after another, each ended by ";". NEXUS: the
// TREES blocks of the file (other blocks passed over), with TRANSLATE and "[&R]"/"[&U]". TNT:
// "tread" with an optional quoted comment, trees separated by "*" and ended by ";"; whatever
// follows (proc) is not trees.
#include "trees/tree_reader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "trees/tree_scanner.h"

namespace qelta {

namespace {

// Picks the notation of a text, then runs the matching reader over it with one forward-moving
// scanner. The readers append finished trees to the same TreeFile, and its size supplies the tree
// numbers in messages. Leaves of NEXUS and TNT trees are translated or numbered before their tree
// is stored. Faults travel as TreeTextError up to readTreeFile, which turns them into an error
// text and no result.
bool allDigits(const std::string& text) {
  // Nine digits reach at most 999999999, which fits 32 bits, so std::stoul cannot throw in
  // numberLeaves and the cast loses nothing. Longer runs of digits stay plain labels.
  return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// A tree's place in the file for the messages.
std::string treeNumber(std::size_t index) {
  return "tree " + std::to_string(index + 1);
}

// Expects the tree to be stored already, so callers pass the size of the list less one as `index`.
void expectEnd(TreeScanner& scanner, std::size_t index) {
  scanner.skipBlanks();
  if (scanner.peek() != ';') {
    throw TreeTextError(treeNumber(index) + ": \";\" expected after the tree on line " +
                        std::to_string(scanner.line()));
  }
  scanner.get();
}

void readNewick(TreeScanner& scanner, TreeFile& file) {
  scanner.skipBlanks();
  while (!scanner.atEnd()) {
    try {
      file.trees.push_back(scanner.parenthetical(TreeScanner::Style::Newick));
    } catch (const TreeTextError& error) {
      // The failing tree was not appended, so the current size is its index from 0.
      throw TreeTextError(treeNumber(file.trees.size()) + ": " + error.what());
    }
    expectEnd(scanner, file.trees.size() - 1);
    scanner.skipBlanks();
  }
}

// Translation comes before numbering: a token "1" listed in the table becomes its name, and only a
// token without an entry is read as a number.
void numberLeaves(Tree& tree, bool translate, const std::map<std::string, std::string>* table) {
  for (TreeNode& node : tree.nodes) {
    if (!node.isLeaf()) continue;
    if (translate && table != nullptr) {
      const auto entry = table->find(node.label);
      if (entry != table->end()) {
        node.label = entry->second;
        // Leaving here keeps a translated name made of digits from being taken for a taxon number.
        continue;
      }
    }
    if (allDigits(node.label)) node.number = static_cast<std::uint32_t>(std::stoul(node.label));
  }
}

// Passes over a NEXUS command up to and with its ";".
void skipCommand(TreeScanner& scanner) {
  while (!scanner.atEnd()) {
    scanner.skipBlanks();
    // A quoted label is read whole so that a ";" inside it does not end the command.
    if (scanner.peek() == '\'') {
      bool quoted = false;
      scanner.label(false, quoted);
    } else if (scanner.get() == ';') {
      return;
    }
  }
}

void readNexusTreesBlock(TreeScanner& scanner, TreeFile& file) {
  // Starts empty for each TREES block and grows with each TRANSLATE in it. A tree is translated by
  // the entries read before it.
  std::map<std::string, std::string> translate;
  while (true) {
    scanner.skipBlanks();
    if (scanner.atEnd()) throw TreeTextError("the TREES block has no END");
    if (scanner.word("END") || scanner.word("ENDBLOCK")) {
      skipCommand(scanner);
      return;
    }
    if (scanner.word("TRANSLATE")) {
      while (true) {
        scanner.skipBlanks();
        bool quoted = false;
        const std::string token = scanner.label(true, quoted);
        scanner.skipBlanks();
        const std::string name = scanner.label(true, quoted);
        // An empty name is accepted only when written in quotes; an empty token is refused either
        // way.
        if (token.empty() || (name.empty() && !quoted)) {
          throw TreeTextError("TRANSLATE: a token and a name expected on line " +
                              std::to_string(scanner.line()));
        }
        // A token given twice keeps the later name.
        translate[token] = name;
        scanner.skipBlanks();
        const char c = scanner.get();
        if (c == ';') break;
        if (c != ',') {
          throw TreeTextError("TRANSLATE: \",\" or \";\" expected on line " +
                              std::to_string(scanner.line()));
        }
      }
    } else if (scanner.word("TREE") || scanner.word("UTREE")) {
      scanner.skipBlanks();
      // NEXUS marks the default tree with "*"; the mark is passed over and not kept.
      if (scanner.peek() == '*') scanner.get();
      scanner.skipBlanks();
      bool quoted = false;
      const std::string name = scanner.label(true, quoted);
      scanner.skipBlanks();
      if (scanner.get() != '=') {
        throw TreeTextError("\"=\" expected after the name of tree " +
                            std::to_string(file.trees.size() + 1) + " on line " +
                            std::to_string(scanner.line()));
      }
      // The rooting stands between "=" and the tree, so it has to be picked up before the
      // parentheses are read.
      const std::string rooting = scanner.skipBlanksKeepingRooting();
      Tree tree;
      try {
        tree = scanner.parenthetical(TreeScanner::Style::Newick);
      } catch (const TreeTextError& error) {
        throw TreeTextError(treeNumber(file.trees.size()) + ": " + error.what());
      }
      // Set only now because the assignment from parenthetical() replaces the whole Tree.
      tree.name = name;
      tree.rooting = rooting;
      numberLeaves(tree, true, &translate);
      file.trees.push_back(std::move(tree));
      expectEnd(scanner, file.trees.size() - 1);
    } else {
      skipCommand(scanner);
    }
  }
}

void readNexus(TreeScanner& scanner, TreeFile& file) {
  scanner.skipBlanks();
  // The result is ignored: the header is only stepped over if it is there.
  scanner.word("#NEXUS");
  while (true) {
    scanner.skipBlanks();
    if (scanner.atEnd()) return;
    if (!scanner.word("BEGIN")) {
      skipCommand(scanner);
      continue;
    }
    scanner.skipBlanks();
    // Tested before skipCommand, which consumes the rest of the BEGIN command with its ";".
    const bool trees = scanner.word("TREES");
    skipCommand(scanner);
    if (trees) {
      readNexusTreesBlock(scanner, file);
      continue;
    }
    // Any other block up to its END.
    while (true) {
      scanner.skipBlanks();
      // A block of another kind that lacks its END ends the reading quietly, while an unclosed
      // TREES block is an error.
      if (scanner.atEnd()) return;
      // Remembered first, since skipCommand has to consume the ";" of END as well as that of other
      // commands.
      const bool end = scanner.word("END") || scanner.word("ENDBLOCK");
      skipCommand(scanner);
      if (end) break;
    }
  }
}

// Reads trees up to the closing ";", starting at the "(" of the first; readTnt has already dealt
// with "tread" and its comment.
void readTntTrees(TreeScanner& scanner, TreeFile& file) {
  while (true) {
    Tree tree;
    try {
      tree = scanner.parenthetical(TreeScanner::Style::Tnt);
    } catch (const TreeTextError& error) {
      throw TreeTextError(treeNumber(file.trees.size()) + ": " + error.what());
    }
    numberLeaves(tree, false, nullptr);
    file.trees.push_back(std::move(tree));
    scanner.skipBlanks();
    const char c = scanner.get();
    if (c == ';') return;
    if (c == '*') {
      scanner.skipBlanks();
      // A "*" after the last tree is allowed: "*;" closes the list without another tree.
      if (scanner.peek() == ';') {
        scanner.get();
        return;
      }
      continue;
    }
    // The next tree may follow with no "*" between. Its "(" was just consumed, so the scanner
    // steps back one character for parenthetical() to see it.
    if (c == '(') {
      scanner.seek(scanner.offset() - 1);
      continue;
    }
    throw TreeTextError(treeNumber(file.trees.size() - 1) +
                        ": \"*\" or \";\" expected after the tree on line " +
                        std::to_string(scanner.line()));
  }
}

void readTnt(TreeScanner& scanner, TreeFile& file) {
  while (true) {
    scanner.skipBlanks();
    if (scanner.atEnd()) return;
    // Trees may also stand without a "tread" before them.
    if (scanner.peek() == '(') {
      readTntTrees(scanner, file);
    } else if (scanner.word("tread")) {
      scanner.skipBlanks();
      if (scanner.peek() == '\'') {
        bool quoted = false;
        scanner.label(false, quoted);
      }
      scanner.skipBlanks();
      // A "tread" without trees is passed over; if none follow, readTreeFile reports that no trees
      // were found.
      if (scanner.peek() == ';') {
        scanner.get();
        continue;
      }
      readTntTrees(scanner, file);
    } else {
      // Another command (proc, taxname, a comment): up to its ";".
      skipCommand(scanner);
    }
  }
}

}  // namespace

// Goes from the surest sign to the weakest: a leading keyword, a "tread" line further down, and
// last the commas.
TreeFormat detectTreeFormat(std::string_view text) {
  TreeScanner scanner(text);
  try {
    scanner.skipBlanks();
  } catch (const TreeTextError&) {
    // The fault is not lost: readNewick starts with the same skipBlanks, which throws again where
    // readTreeFile catches it.
    return TreeFormat::Newick;
  }
  if (scanner.word("#NEXUS")) return TreeFormat::Nexus;
  if (scanner.word("tread")) return TreeFormat::Tnt;
  // A command of TNT's further down the file, at the start of a line.
  for (std::size_t at = text.find("tread"); at != std::string_view::npos;
       at = text.find("tread", at + 1)) {
    const bool lineStart = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
    // 5 is the length of "tread"; a longer word such as "treads" does not count.
    const bool wordEnd =
        at + 5 >= text.size() || std::isalnum(static_cast<unsigned char>(text[at + 5])) == 0;
    if (lineStart && wordEnd) return TreeFormat::Tnt;
  }
  if (scanner.peek() != '(') return TreeFormat::Newick;
  // Commas outside quotes and comments mark Newick.
  bool quoted = false;
  // Counts the depth, so a comma after an inner "]" is still inside the outer comment.
  int comment = 0;
  for (const char c : text.substr(scanner.offset())) {
    if (quoted) {
      // A doubled quote inside a label closes and at once reopens the quoted state, so commas
      // after it stay hidden.
      quoted = c != '\'';
    } else if (comment > 0) {
      if (c == '[') ++comment;
      if (c == ']') --comment;
    } else if (c == '\'') {
      quoted = true;
    } else if (c == '[') {
      comment = 1;
    } else if (c == ',') {
      // "(A,B);" is Newick by its comma, while "(A B);" runs to the end without one and is TNT.
      return TreeFormat::Newick;
    }
  }
  return TreeFormat::Tnt;
}

std::optional<TreeFile> readTreeFile(std::string_view text, std::string& error) {
  TreeFile file;
  file.format = detectTreeFormat(text);
  // Detection moved a scanner of its own, so reading starts afresh at the beginning of the text.
  TreeScanner scanner(text);
  try {
    switch (file.format) {
      case TreeFormat::Newick:
        readNewick(scanner, file);
        break;
      case TreeFormat::Nexus:
        readNexus(scanner, file);
        break;
      case TreeFormat::Tnt:
        readTnt(scanner, file);
        break;
    }
  } catch (const TreeTextError& fault) {
    // One fault drops the whole file, including the trees read before it.
    error = fault.what();
    return std::nullopt;
  }
  if (file.trees.empty()) {
    error = "no trees found (Newick, a NEXUS TREES block or TNT tread expected)";
    return std::nullopt;
  }
  return file;
}

}  // namespace qelta
