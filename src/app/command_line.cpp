// The command line, read by the table of its options. Numbers are read in decimal only: a seed
// "010" means ten, and "0x10" is refused, so that a value means what it says.
//
// To add an option: add its field to RunOptions and one row to the table in
// commandLineOptions(), in the group where the help should show it. The row gives the names,
// the argument (empty for a flag), the description, the default and the code that stores the
// value; the parser, the help text and the test against the manual page all follow the table.
// A check that concerns several options together goes in checkTogether().
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>

#include "app/version.h"
#include "app/word_wrap.h"

namespace qelta {

namespace {

// Reads all of `text` as an unsigned decimal number, or gives nothing. std::from_chars passes over
// no blanks, takes no sign here and reports a number too large for 64 bits as an error. Where it
// stops matters as much: "12x" yields 12 but stops at the "x", short of the end, so it is refused,
// as is the "x10" left over from "0x10".
std::optional<std::uint64_t> decimal(const std::string& text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A row's code for a whole decimal number in first..last, handed to `store`.
template <typename Store>
CommandLineOption::Apply wholeNumber(std::uint64_t first, std::uint64_t last, Store store) {
  // The bounds and `store` are captured by value, because the code stays in the table long after
  // wholeNumber() has returned. As with each row's code, an empty answer means the value is
  // stored, and any other text is the reason for a refusal.
  return [first, last, store](ParsedCommandLine& parsed, const std::string& text) -> std::string {
    const auto value = decimal(text);
    // The range is checked on the full 64 bits before anything is stored, so a row may cast to a
    // narrower type without loss as long as its `last` fits that type: --max-trees stops at
    // 1000000 and then casts to 32 bits.
    if (!value || *value < first || *value > last) {
      return "a whole number from " + std::to_string(first) + " to " + std::to_string(last) +
             " expected, not \"" + text + "\"";
    }
    store(parsed.options, *value);
    return {};
  };
}

// A row's code for one of `words`, handed to `store`.
template <typename Store>
CommandLineOption::Apply oneOf(std::vector<std::string> words, Store store) {
  // The word must match exactly, upper and lower case included. A word that does not is answered
  // with the whole choice, as in: ordered|unordered|mixed expected, not "Ordered".
  return [words, store](ParsedCommandLine& parsed, const std::string& text) -> std::string {
    if (std::find(words.begin(), words.end(), text) == words.end()) {
      std::string list;
      for (const auto& word : words) list += (list.empty() ? "" : "|") + word;
      return list + " expected, not \"" + text + "\"";
    }
    store(parsed.options, text);
    return {};
  };
}

// A row's code for the name of a file to write, "-" for the standard output.
CommandLineOption::Apply fileName(std::string RunOptions::*member) {
  // The pointer to member tells which field of RunOptions to fill, so one piece of code serves
  // every output row. The name is stored as typed, "-" included; checkTogether() later sees to it
  // that only one output uses the standard output.
  return [member](ParsedCommandLine& parsed, const std::string& text) -> std::string {
    if (text.empty()) return "a file name expected";
    parsed.options.*member = text;
    return {};
  };
}

// `store` gets the whole ParsedCommandLine and not just its options, since --help and --version
// set the action. The text handed over is ignored: the parser has refused a value given to a flag.
template <typename Store>
CommandLineOption::Apply flag(Store store) {
  return [store](ParsedCommandLine& parsed, const std::string&) -> std::string {
    store(parsed);
    return {};
  };
}

// Any word but the first two falls through to Mixed, so the word has to be checked beforehand.
// oneOf() does that, which leaves only "mixed" to reach the last line; a new treatment needs a
// line here as well as a word in the row.
MultistateTreatment treatmentNamed(const std::string& word) {
  if (word == "ordered") return MultistateTreatment::AllOrdered;
  if (word == "unordered") return MultistateTreatment::AllUnordered;
  return MultistateTreatment::Mixed;
}

// Rows of one group appear in the help in the order they have here. The last entry of a row's
// names is the one recorded in givenOptions and looked up there by later code, so a short form
// goes before the long one, as in "-h", "--help". DATA and REPORT have no code of their own,
// because takeOperands() stores them by position.
std::vector<CommandLineOption> buildTable() {
  using O = RunOptions;
  using G = OptionGroup;
  return {
      {{"DATA"},
       "",
       G::Input,
       "The data file: legacy, NEXUS or TNT, told apart by its content; - (or a pipe) reads "
       "the standard input (or the pipe) whole",
       "",
       nullptr},
      {{"--treatment"},
       "ordered|unordered|mixed",
       G::Input,
       "The treatment of multistate characters, the answer to the dialogue's question",
       "mixed when the data file declares ordering, else unordered",
       oneOf({"ordered", "unordered", "mixed"},
             [](O& o, const std::string& w) { o.treatment = treatmentNamed(w); })},
      {{"--gaps"},
       "symbol|missing|state",
       G::Input,
       "Gaps as a symbol that is neither state nor missing, as missing entries, or as one "
       "more state after the alphabet's own",
       "state when the data file declares gaps a state, else symbol",
       oneOf({"symbol", "missing", "state"},
             [](O& o, const std::string& w) {
               // Both fields are set from the one word, so they are never both true: "missing"
               // sets the first, "state" the second, and "symbol" leaves both false.
               o.readOptions.gapsAsMissing = w == "missing";
               o.readOptions.gapsAsState = w == "state";
             })},
      {{"--polymorphisms"},
       "symbol|missing",
       G::Input,
       "Polymorphic and uncertain cells as they are, or as missing entries",
       "symbol",
       oneOf({"symbol", "missing"},
             [](O& o, const std::string& w) {
               o.readOptions.polymorphismsAsMissing = w == "missing";
             })},

      {{"--lenient"},
       "",
       G::Input,
       "Read a NEXUS file's slips of declaration: a \"-\" where GAP names another symbol as a "
       "gap, a digit or letter missing from SYMBOLS as a state; each is told",
       "",
       flag([](ParsedCommandLine& p) { p.options.readOptions.lenient = true; })},

      {{"--trees"},
       "FILE",
       G::Input,
       "The trees found for the reduced matrix, to put the deleted taxa back on: Newick, NEXUS "
       "TREES or TNT tread, told apart by content",
       "",
       [](ParsedCommandLine& p, const std::string& text) -> std::string {
         // Unlike the output rows, which use fileName(), this one refuses "-".
         if (text.empty() || text == kStandardOutputName) return "a file name expected";
         p.options.treesFileName = text;
         return {};
       }},

      {{"--keep"},
       "TAXA",
       G::Analysis,
       "Never delete these taxa: names or numbers, comma-separated; may be given more than once",
       "",
       [](ParsedCommandLine& p, const std::string& text) -> std::string {
         // Cuts the list at its commas and adds to what earlier --keep options gave. With "A,B"
         // the first comma is at 1, which gives "A" and a new start of 2; no further comma is
         // found, so the rest, "B", is the last word. An empty word is refused, whether from
         // "A,,B", from "A," or from an empty text. Blanks are kept as part of a name.
         std::size_t start = 0;
         for (;;) {
           const std::size_t comma = text.find(',', start);
           const std::string word = text.substr(start, comma - start);
           if (word.empty()) return "a taxon name or number expected between commas";
           p.options.keep.push_back(word);
           if (comma == std::string::npos) return {};
           start = comma + 1;
         }
       },
       {},
       true},
      {{"--reinsert"},
       "exact|senior",
       G::Analysis,
       "Put each deleted taxon at every position of least extra length, one taxon at a time, "
       "or in a polytomy with its retained senior",
       "exact",
       oneOf({"exact", "senior"},
             [](O& o, const std::string& w) { o.reinsertBesideSeniors = w == "senior"; })},
      {{"--max-trees"},
       "N",
       G::Analysis,
       "The most reinserted trees written, 1 to 1000000; past them the output stops",
       "10000",
       wholeNumber(1, 1000000,
                   [](O& o, std::uint64_t n) { o.maxTrees = static_cast<std::uint32_t>(n); })},
      {{"--randomise"},
       "",
       G::Analysis,
       "Run the randomisation test when the matrix holds a \"?\"",
       "run it",
       flag([](ParsedCommandLine& p) { p.options.randomise = true; }),
       {"--randomize"}},
      {{"--no-randomise"},
       "",
       G::Analysis,
       "Do not run the randomisation test",
       "",
       flag([](ParsedCommandLine& p) { p.options.randomise = false; }),
       {"--no-randomize"}},
      {{"--replicates"},
       "N",
       G::Analysis,
       "Random matrices of the randomisation test, 1 to " + std::to_string(kMaxReplicates),
       std::to_string(kDefaultReplicates),
       wholeNumber(1, kMaxReplicates,
                   [](O& o, std::uint64_t n) { o.replicates = static_cast<std::uint32_t>(n); })},
      {{"--seed"},
       "N",
       G::Analysis,
       "Seed of the randomisation test, 0 to " +
           std::to_string(std::numeric_limits<std::uint64_t>::max()) +
           "; a seed from the clock is told on standard error",
       "from the clock",
       wholeNumber(0, std::numeric_limits<std::uint64_t>::max(),
                   [](O& o, std::uint64_t n) { o.seed = n; })},
      {{"--threads"},
       "N",
       G::Analysis,
       "Worker threads of the tables of equivalents and the randomisation test, 1 to " +
           std::to_string(kMaxThreads) + "; the report is the same with any number",
       "every core",
       wholeNumber(1, kMaxThreads,
                   [](O& o, std::uint64_t n) { o.threads = static_cast<unsigned>(n); })},

      {{"REPORT"}, "", G::Outputs, "The report file, - for the standard output", "", nullptr},
      {{"--prefix"},
       "P",
       G::Outputs,
       "Write every output, named from P: P.report.txt (REPORT is then left out), P.json, "
       "P.svg, P.reduced.nex, .tnt or .txt (as the data file), P.deletions.tsv; an option "
       "that names one of them still names it",
       "",
       [](ParsedCommandLine& p, const std::string& text) -> std::string {
         // An empty prefix must not get through: takeOperands() and checkTogether() take an empty
         // prefix to mean that --prefix was not given.
         if (text.empty() || text == kStandardOutputName) return "a name for files expected";
         p.options.prefix = text;
         return {};
       }},
      {{"--force"},
       "",
       G::Outputs,
       "Replace an existing report",
       "",
       flag([](ParsedCommandLine& p) { p.options.force = true; })},
      {{"--json"},
       "FILE",
       G::Outputs,
       "Write the results as JSON, - for the standard output",
       "",
       fileName(&O::jsonFileName)},
      {{"--plot"},
       "FILE.svg",
       G::Outputs,
       "Draw the missing entries and the randomisation test as SVG, - for the standard output",
       "",
       fileName(&O::plotFileName)},
      {{"--reduced"},
       "FILE",
       G::Outputs,
       "Write the matrix as read without the taxa safe taxonomic reduction deletes, in the "
       "data file's format",
       "",
       fileName(&O::reducedFileName)},
      {{"--deletions"},
       "FILE.tsv",
       G::Outputs,
       "Write the deleted taxa and the retained taxa that stand for them, tab-separated",
       "",
       fileName(&O::deletionsFileName)},
      {{"--reinserted"},
       "FILE",
       G::Outputs,
       "Write the trees of --trees with the deleted taxa put back, in the format they came in",
       "",
       fileName(&O::reinsertedFileName)},
      {{"--placements"},
       "FILE.tsv",
       G::Outputs,
       "Write where each deleted taxon went on each tree, tab-separated",
       "",
       fileName(&O::placementsFileName)},

      {{"--quiet"},
       "",
       G::Other,
       "No progress and no safe taxonomic reduction line on standard error",
       "",
       flag([](ParsedCommandLine& p) { p.options.quiet = true; })},
      {{"-h", "--help"},
       "",
       G::Other,
       "Show this help and exit",
       "",
       flag([](ParsedCommandLine& p) { p.action = CommandLineAction::Help; })},
      {{"-V", "--version"},
       "",
       G::Other,
       "Show the version and exit",
       "",
       flag([](ParsedCommandLine& p) { p.action = CommandLineAction::Version; })},
  };
}

// Indexed by the value of OptionGroup in helpText(), so the headings must stand in the order of
// its enumerators. A new group needs its heading here, or its rows are left out of the help.
constexpr const char* kGroupHeadings[] = {"Input", "Analysis", "Outputs", "Other"};

// Holds no line breaks of its own, since helpText() wraps it to the width asked for.
constexpr std::string_view kFooter =
    "Exit status: 0 done; 1 the report or another output could not be written whole, the data "
    "file could not be read, or memory ran out; 2 a usage error or a refused data file or "
    "report; 255 the break key; 128 + N the signal N.";

// The spelling of each option given, by its row, for messages that name what the user typed.
using Given = std::map<const CommandLineOption*, std::string>;

// Finds the row by any of its names or aliases, so "--randomize" and "--randomise" lead to the
// same row. The pointer is into the table that commandLineOptions() keeps, which makes it fit to
// be the key of Given.
const CommandLineOption* rowNamed(std::string_view name) {
  for (const CommandLineOption& row : commandLineOptions()) {
    if (row.isOperand()) continue;
    const auto spells = [&](const std::vector<std::string>& names) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (spells(row.names) || spells(row.aliases)) return &row;
  }
  return nullptr;
}

// The spelling given of the option whose first long name is `name`, if it was given.
const std::string* spelling(const Given& given, std::string_view name) {
  // The look-up goes by row, so an option typed by its alias is found under its main name: asked
  // for "--no-randomise", this gives "--no-randomize" if that was typed. A name that no row has
  // gives a null key, which is never put into the map, and so counts as not given.
  const auto found = given.find(rowNamed(name));
  return found == given.end() ? nullptr : &found->second;
}

// Only the main names are offered as suggestions; aliases are left out. When nearestName() finds
// nothing, the message ends after the name typed.
std::string unknownOption(const std::string& name) {
  std::vector<std::string> names;
  for (const CommandLineOption& row : commandLineOptions()) {
    if (row.isOperand()) continue;
    names.insert(names.end(), row.names.begin(), row.names.end());
  }
  std::string message = "unknown option " + name;
  if (const auto nearest = nearestName(name, names)) message += "; did you mean " + *nearest + "?";
  return message;
}

// "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// Tells whether the name ends in one of these extensions, in upper or lower case, so "Plot.PNG"
// counts. An empty name ends in none of them, which lets a run without --plot pass.
bool namesPicture(const std::string& name) {
  static constexpr const char* kPictures[] = {".png", ".pdf", ".jpg", ".jpeg"};
  std::string lower = name;
  // std::tolower is defined only for values of unsigned char and EOF, so a byte above 127 in a
  // file name must not reach it as a negative char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(std::begin(kPictures), std::end(kPictures),
                     [&](const char* extension) { return lower.ends_with(extension); });
}

// The checks of options against each other; empty when they agree. Options that change
// nothing go to parsed.warnings.
std::string checkTogether(ParsedCommandLine& parsed, const Given& given) {
  const RunOptions& options = parsed.options;
  // Asks what was typed and not options.randomise, which holds only the later of the two flags and
  // could not show that both were given.
  const std::string* const randomise = spelling(given, "--randomise");
  const std::string* const noRandomise = spelling(given, "--no-randomise");
  if (randomise && noRandomise) {
    return *randomise + " and " + *noRandomise + " contradict each other";
  }
  std::vector<std::string> onStandardOutput;
  // The names here are for the message only. An output that was not asked for has an empty file
  // name and so never matches "-".
  const std::pair<const char*, const std::string*> outputs[] = {
      {"REPORT", &options.reportFileName},
      {"--json", &options.jsonFileName},
      {"--plot", &options.plotFileName},
      {"--reduced", &options.reducedFileName},
      {"--deletions", &options.deletionsFileName},
      {"--reinserted", &options.reinsertedFileName},
      {"--placements", &options.placementsFileName},
  };
  for (const auto& [name, file] : outputs) {
    if (*file == kStandardOutputName) onStandardOutput.emplace_back(name);
  }
  if (onStandardOutput.size() > 1) {
    return listed(onStandardOutput) +
           (onStandardOutput.size() == 2 ? " cannot both" : " cannot all") +
           " be the standard output (-)";
  }
  // The test for an empty name is needed because two outputs not asked for would otherwise count
  // as the same file. Only the names as typed are compared here; CommandLineEntry::claimOutputs()
  // later compares the files that all the output names lead to.
  if (!options.plotFileName.empty() && options.plotFileName == options.jsonFileName) {
    return "--plot and --json cannot be the same file";
  }
  if (namesPicture(options.plotFileName)) return "--plot writes SVG; name the file .svg";
  // --prefix counts as somewhere to write the trees, so --trees with --prefix needs neither
  // --reinserted nor --placements.
  const bool reinserts = !options.reinsertedFileName.empty() ||
                         !options.placementsFileName.empty() || !options.prefix.empty();
  // Without --trees these four options are refused and not just warned of. Whether they were given
  // is asked of `given`, because --reinsert and --max-trees have defaults, and their fields would
  // not show it.
  if (options.treesFileName.empty()) {
    for (const char* name : {"--reinserted", "--placements", "--reinsert", "--max-trees"}) {
      if (spelling(given, name)) return std::string(name) + " needs --trees";
    }
  } else if (!reinserts) {
    return "--trees needs --reinserted or --placements to write to";
  }
  // These options are harmless without the test, so they only earn a warning and the run goes on.
  // The message repeats the spelling the user chose for --no-randomise.
  if (noRandomise) {
    for (const char* name : {"--seed", "--replicates"}) {
      if (spelling(given, name)) {
        parsed.warnings.push_back(std::string(name) + " has no effect with " + *noRandomise);
      }
    }
  }
  return {};
}

// The operands in their places: DATA, and REPORT unless --prefix names the report.
std::string takeOperands(ParsedCommandLine& parsed, const std::vector<std::string>& operands) {
  // Runs once all arguments are read, since --prefix may come after DATA and decides how many
  // operands are expected. It has to come before checkTogether(), which needs the report's name to
  // count the outputs sent to "-".
  RunOptions& options = parsed.options;
  const bool prefixed = !options.prefix.empty();
  const std::size_t expected = prefixed ? 1 : 2;
  if (operands.empty()) return prefixed ? "DATA missing" : "DATA and REPORT missing";
  if (operands.size() < expected) return "REPORT missing after DATA " + operands[0];
  if (operands.size() > expected) {
    // operands[expected] is the first one too many. With --prefix P and the operands "a" and "b"
    // that is "b", and the message says the report is P.report.txt. Without --prefix there are at
    // least three operands here, so operands[1] exists.
    return "argument " + operands[expected] + " not expected" +
           (prefixed ? ": --prefix names the report " + options.prefix + ".report.txt"
                     : ": DATA and REPORT are " + operands[0] + " and " + operands[1]);
  }
  options.dataFileName = operands[0];
  options.reportFileName = prefixed ? options.prefix + ".report.txt" : operands[1];
  return {};
}

// Starts from a fresh result, so that options and warnings gathered before the fault do not reach
// the caller.
ParsedCommandLine refused(std::string why) {
  ParsedCommandLine parsed;
  parsed.action = CommandLineAction::Refuse;
  parsed.text = std::move(why);
  return parsed;
}

}  // namespace

// Built at the first call and kept to the end of the program. The rows must not move or change
// afterwards, as rowNamed() hands out pointers to them and Given uses those as keys.
const std::vector<CommandLineOption>& commandLineOptions() {
  static const std::vector<CommandLineOption> table = buildTable();
  return table;
}

std::string usageLine() {
  return "usage: qelta3 [OPTIONS] DATA REPORT   (qelta3 --help tells more)";
}

std::string helpText(std::size_t width) {
  width = std::max(width, kHelpWidth);
  std::string text =
      "Usage: qelta3 [OPTIONS] DATA REPORT\n"
      "       qelta3 [OPTIONS] --prefix P DATA\n"
      "       qelta3\n\n";
  text += wrapWords(
      "Safe Taxonomic Reduction and missing-entry analysis of a cladistic data matrix. Without "
      "arguments qelta3 asks its questions in a dialogue; with them it runs at once.",
      width, 0, 0);
  // Goes through the whole table once per heading, so a row is printed under its own group
  // wherever it stands in the table.
  for (std::size_t group = 0; group < std::size(kGroupHeadings); ++group) {
    text += std::string("\n") + kGroupHeadings[group] + ":\n";
    for (const CommandLineOption& row : commandLineOptions()) {
      if (static_cast<std::size_t>(row.group) != group) continue;
      std::string names;
      for (const std::string& name : row.names) names += (names.empty() ? "" : ", ") + name;
      if (!row.argument.empty()) names += " " + row.argument;
      std::string description = row.description;
      // Aliases come after the description and not beside the names, and the default comes last:
      // the entry for --randomise ends in "; also --randomize (default: run it)".
      if (!row.aliases.empty()) description += "; also " + listed(row.aliases);
      if (!row.defaultText.empty()) description += " (default: " + row.defaultText + ")";
      text += helpEntry(names, description, width);
    }
  }
  return text + "\n" + wrapWords(kFooter, width, 0, 0);
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments,
                                   std::size_t helpWidth) {
  ParsedCommandLine parsed;
  // A new result stands at Refuse, so Run is set here; only --help and --version change it on the
  // way.
  parsed.action = CommandLineAction::Run;
  std::vector<std::string> operands;
  Given given;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is an operand, as it names a standard stream, and so is an empty argument. After
    // "--" everything is an operand, which lets a file name begin with a dash.
    if (optionsEnded || argument == kStandardOutputName || !argument.starts_with('-')) {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Only a long option can carry its value after "=", and the first "=" divides: "--json=a=b"
    // gives the value "a=b". Without one, `equals` is npos and the name is the whole argument, so
    // "-h=x" is looked up as it stands and refused as unknown.
    const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const CommandLineOption* const row = rowNamed(name);
    if (row == nullptr) return refused(unknownOption(name));
    std::string value;
    if (row->isFlag()) {
      if (equals != std::string::npos) return refused(name + " takes no value (" + argument + ")");
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else {
      // A next argument that begins with "--" is taken as a sign that the value was forgotten, so
      // "--json --quiet" is refused. One dash is let through, or "--json -" could not work. A
      // value that does begin with "--" can still be given after "=".
      if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
        return refused(name + " needs a value: " + row->argument);
      }
      // Moves the loop past the value, which would otherwise be read again as an operand or an
      // option.
      value = arguments[++i];
    }
    // Goes by row and not by spelling, so "--seed 1 --seed=2" is refused. A flag may be repeated,
    // and a repeatable option such as --keep adds to its earlier values.
    if (given.contains(row) && !row->isFlag() && !row->repeatable) {
      return refused(name + " given more than once");
    }
    // emplace leaves an existing entry alone, so for a repeated option the first spelling is the
    // one that messages quote.
    given.emplace(row, name);
    // The row's code stores the value at once, or answers with a reason, which is shown after the
    // option as typed, as in "--json: a file name expected".
    if (const std::string why = row->apply(parsed, value); !why.empty()) {
      return refused(name + ": " + why);
    }
    // Ends the reading at once, so what follows is not looked at and missing operands are no
    // fault. A fault before it still wins: "--help --bogus" shows the help, while "--bogus --help"
    // is refused.
    if (parsed.action == CommandLineAction::Help) {
      parsed.text = helpText(helpWidth);
      return parsed;
    }
    if (parsed.action == CommandLineAction::Version) {
      parsed.text = std::string("qelta3 ") + kQeltaVersion + "\n";
      return parsed;
    }
  }
  if (std::string why = takeOperands(parsed, operands); !why.empty()) return refused(why);
  if (std::string why = checkTogether(parsed, given); !why.empty()) return refused(why);
  // Records the main long name whatever was typed, so that later code can look for one spelling:
  // "--no-randomize" is kept as "--no-randomise". The map is ordered by the rows' addresses, so
  // the names come in the order of the table and not of the command line, each once even if the
  // option was repeated.
  for (const auto& [row, spelled] : given) parsed.options.givenOptions.push_back(row->names.back());
  parsed.options.arguments = arguments;
  return parsed;
}

}  // namespace qelta
