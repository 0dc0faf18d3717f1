// The command line read into run options: every option in both spellings, operands before and
// after the options, and every refusal with its message.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qelta {
namespace {

using Arguments = std::vector<std::string>;

// Checks how a list of arguments becomes run options, warnings, help or a refusal, and holds the
// help and the manual page to one table of options. Accepted lists are compared through describe,
// which flattens the parsed options into one line in a fixed order and, apart from the file names
// and replicates, mentions only what was set. Refused lists are compared by their exact message.
// The help tests read helpText against commandLineOptions. The manual page tests load the page
// named by QELTA_MANUAL_PAGE, and small parsers take the option names and usage forms out of its
// markup.
std::string describe(const RunOptions& o) {
  std::string text = "data=" + o.dataFileName + " report=" + o.reportFileName;
  if (o.force) text += " force";
  // Printed as the number of the enumerator: the cases below expect 1 for ordered, 2 for unordered
  // and 3 for mixed.
  if (o.treatment) text += " treatment=" + std::to_string(static_cast<int>(*o.treatment));
  if (!o.randomise) text += " no-randomise";
  // Written whether or not the option was given, so the default of 999 appears in the expected
  // texts.
  text += " replicates=" + std::to_string(o.replicates);
  // The seed is optional rather than zero by default, so that --seed 0 can be told from no seed at
  // all.
  if (o.seed) text += " seed=" + std::to_string(*o.seed);
  if (o.quiet) text += " quiet";
  // Gaps as a symbol leave both flags off, so --gaps=symbol reads the same as no option.
  if (o.readOptions.gapsAsMissing) text += " gaps-missing";
  if (o.readOptions.gapsAsState) text += " gaps-state";
  for (const std::string& taxon : o.keep) text += " keep=" + taxon;
  if (o.readOptions.polymorphismsAsMissing) text += " polymorphisms-missing";
  if (!o.jsonFileName.empty()) text += " json=" + o.jsonFileName;
  // 0 means that no number was given; the option itself accepts 1 to 1024, so the two cannot be
  // confused.
  if (o.threads != 0) text += " threads=" + std::to_string(o.threads);
  if (!o.prefix.empty()) text += " prefix=" + o.prefix;
  return text;
}

struct Accepted {
  Arguments arguments;
  // The text that describe must give for the arguments, in the order in which describe writes its
  // parts.
  std::string options;
};

TEST(CommandLineTest, ReadsEveryOptionInEitherSpelling) {
  // Numbers are tried at both ends of their range: 1 and 1000000 replicates, seeds 0 and
  // 18446744073709551615, which is the largest 64-bit value. "010" is decimal ten, not octal
  // eight. --keep may be repeated; its lists are split at commas and keep their order and inner
  // blanks. After "--" even "--force" is an operand. A lone "-" is accepted as an operand or a
  // value, and a prefix supplies the report name, so DATA alone is enough.
  const Accepted cases[] = {
      {{"d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999"},
      {{"--force", "d.txt", "r.txt"}, "data=d.txt report=r.txt force replicates=999"},
      {{"d.txt", "r.txt", "--force"}, "data=d.txt report=r.txt force replicates=999"},
      {{"d.txt", "--treatment", "ordered", "r.txt"},
       "data=d.txt report=r.txt treatment=1 replicates=999"},
      {{"--treatment=unordered", "d.txt", "r.txt"},
       "data=d.txt report=r.txt treatment=2 replicates=999"},
      {{"--treatment", "mixed", "d.txt", "r.txt"},
       "data=d.txt report=r.txt treatment=3 replicates=999"},
      {{"--randomise", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999"},
      {{"--no-randomise", "d.txt", "r.txt"}, "data=d.txt report=r.txt no-randomise replicates=999"},
      {{"--replicates", "1", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=1"},
      {{"--replicates=1000000", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=1000000"},
      {{"--seed", "0", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 seed=0"},
      {{"--seed=18446744073709551615", "d.txt", "r.txt"},
       "data=d.txt report=r.txt replicates=999 seed=18446744073709551615"},
      {{"--seed", "010", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 seed=10"},
      {{"--quiet", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 quiet"},
      {{"--gaps", "missing", "--polymorphisms=missing", "d.txt", "r.txt"},
       "data=d.txt report=r.txt replicates=999 gaps-missing polymorphisms-missing"},
      {{"--gaps=symbol", "--polymorphisms", "symbol", "d.txt", "r.txt"},
       "data=d.txt report=r.txt replicates=999"},
      {{"--gaps", "state", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 gaps-state"},
      {{"--keep", "1,Alpha", "d.txt", "--keep=Beta gamma", "r.txt"},
       "data=d.txt report=r.txt replicates=999 keep=1 keep=Alpha keep=Beta gamma"},
      {{"--json", "out.json", "d.txt", "-"}, "data=d.txt report=- replicates=999 json=out.json"},
      {{"--json=-", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 json=-"},
      {{"--", "-d.txt", "--force"}, "data=-d.txt report=--force replicates=999"},
      {{"--randomize", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999"},
      {{"--no-randomize", "d.txt", "r.txt"}, "data=d.txt report=r.txt no-randomise replicates=999"},
      {{"--threads", "4", "M1.nex", "r.txt"}, "data=M1.nex report=r.txt replicates=999 threads=4"},
      {{"d.txt", "r.txt", "--threads=1024"}, "data=d.txt report=r.txt replicates=999 threads=1024"},
      {{"--prefix", "out/run", "d.txt"},
       "data=d.txt report=out/run.report.txt replicates=999 prefix=out/run"},
      {{"d.txt", "--prefix=p", "--json", "-"},
       "data=d.txt report=p.report.txt replicates=999 json=- prefix=p"},
      {{"--plot", "map.SVG", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999"},
  };
  for (const Accepted& accepted : cases) {
    SCOPED_TRACE(testing::PrintToString(accepted.arguments));
    const ParsedCommandLine parsed = parseCommandLine(accepted.arguments);
    // Stops at a refusal and shows its message, since the options of a refused line are not worth
    // comparing.
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    EXPECT_EQ(describe(parsed.options), accepted.options);
  }
}

struct Refused {
  Arguments arguments;
  // Compared whole, so a change to the wording of a refusal must be made here too.
  std::string message;
};

TEST(CommandLineTest, RefusesWhatItCannotRunAndSaysWhy) {
  // Near misses get a suggestion but are never accepted: --rep=3 is refused, and the message
  // leaves out its value. An option name is not taken as a value, so "--json --force" lacks one,
  // while "--seed -1" takes -1 and fails on the range. The numbers lie just outside their limits:
  // 0 and 1000001 replicates, 1025 threads, and a seed one above the largest 64-bit value. Two
  // outputs on "-" are told with "both", three with "all".
  const Refused cases[] = {
      {{"--bogus", "d.txt", "r.txt"}, "unknown option --bogus"},
      {{"--randomse", "d.txt", "r.txt"}, "unknown option --randomse; did you mean --randomise?"},
      {{"-force", "d.txt", "r.txt"}, "unknown option -force; did you mean --force?"},
      {{"--rep=3", "d.txt", "r.txt"}, "unknown option --rep; did you mean --replicates?"},
      {{"--thread", "2", "d.txt", "r.txt"}, "unknown option --thread; did you mean --threads?"},
      {{"d.txt", "r.txt", "extra"},
       "argument extra not expected: DATA and REPORT are d.txt and "
       "r.txt"},
      {{"--threads", "4", "d.txt", "r.txt", "x"},
       "argument x not expected: DATA and REPORT are d.txt and r.txt"},
      {{"d.txt"}, "REPORT missing after DATA d.txt"},
      {{}, "DATA and REPORT missing"},
      {{"--prefix", "p"}, "DATA missing"},
      {{"--prefix", "p", "d.txt", "r.txt"},
       "argument r.txt not expected: --prefix names the report p.report.txt"},
      {{"--prefix", "-", "d.txt"}, "--prefix: a name for files expected"},
      {{"--force=no", "d.txt", "r.txt"}, "--force takes no value (--force=no)"},
      {{"--seed", "1", "--seed", "2", "d.txt", "r.txt"}, "--seed given more than once"},
      {{"d.txt", "r.txt", "--seed"}, "--seed needs a value: N"},
      {{"--json", "--force", "d.txt", "r.txt"}, "--json needs a value: FILE"},
      {{"--replicates", "0", "d.txt", "r.txt"},
       "--replicates: a whole number from 1 to 1000000 expected, not \"0\""},
      {{"--replicates", "1000001", "d.txt", "r.txt"},
       "--replicates: a whole number from 1 to 1000000 expected, not \"1000001\""},
      {{"--replicates=1e3", "d.txt", "r.txt"},
       "--replicates: a whole number from 1 to 1000000 expected, not \"1e3\""},
      {{"--seed", "-1", "d.txt", "r.txt"},
       "--seed: a whole number from 0 to 18446744073709551615 expected, not \"-1\""},
      {{"--seed", "18446744073709551616", "d.txt", "r.txt"},
       "--seed: a whole number from 0 to 18446744073709551615 expected, not "
       "\"18446744073709551616\""},
      {{"--seed=0x10", "d.txt", "r.txt"},
       "--seed: a whole number from 0 to 18446744073709551615 expected, not \"0x10\""},
      {{"--threads", "0", "d.txt", "r.txt"},
       "--threads: a whole number from 1 to 1024 expected, not \"0\""},
      {{"--threads=1025", "d.txt", "r.txt"},
       "--threads: a whole number from 1 to 1024 expected, not \"1025\""},
      {{"--treatment", "foo", "d.txt", "r.txt"},
       "--treatment: ordered|unordered|mixed expected, not \"foo\""},
      {{"--gaps", "none", "d.txt", "r.txt"}, "--gaps: symbol|missing|state expected, not \"none\""},
      {{"--keep", "1,,2", "d.txt", "r.txt"},
       "--keep: a taxon name or number expected between commas"},
      {{"--polymorphisms=Missing", "d.txt", "r.txt"},
       "--polymorphisms: symbol|missing expected, not \"Missing\""},
      {{"--json", "", "d.txt", "r.txt"}, "--json: a file name expected"},
      {{"--json", "-", "d.txt", "-"}, "REPORT and --json cannot both be the standard output (-)"},
      {{"--plot", "-", "--reduced", "-", "d.txt", "-"},
       "REPORT, --plot and --reduced cannot all be the standard output (-)"},
      {{"--plot", "out/x.png", "d.txt", "r.txt"}, "--plot writes SVG; name the file .svg"},
      {{"--plot", "x.PDF", "d.txt", "r.txt"}, "--plot writes SVG; name the file .svg"},
      {{"--plot=x.jpg", "d.txt", "r.txt"}, "--plot writes SVG; name the file .svg"},
      {{"--randomize", "--no-randomise", "d.txt", "r.txt"},
       "--randomize and --no-randomise contradict each other"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(testing::PrintToString(refused.arguments));
    const ParsedCommandLine parsed = parseCommandLine(refused.arguments);
    EXPECT_EQ(parsed.action, CommandLineAction::Refuse);
    EXPECT_EQ(parsed.text, refused.message);
  }
}

TEST(CommandLineTest, RefusesContradictoryRandomisationOptions) {
  const ParsedCommandLine parsed =
      parseCommandLine({"--randomise", "--no-randomise", "d.txt", "r.txt"});
  EXPECT_EQ(parsed.action, CommandLineAction::Refuse);
  // The message repeats the spelling that was typed: --randomise here, --randomize in the last
  // case of the table above.
  EXPECT_EQ(parsed.text, "--randomise and --no-randomise contradict each other");
}

TEST(CommandLineTest, TellsOfOptionsThatChangeNothing) {
  // A pointless option is no error: the action stays Run and the notes come back in the parsed
  // result. There is one for each such option, so --seed and --replicates beside --no-randomise
  // give two.
  const struct {
    Arguments arguments;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"--no-randomise", "--seed", "3", "--replicates", "50", "d.txt", "r.txt"},
       {"--seed has no effect with --no-randomise",
        "--replicates has no effect with --no-randomise"}},
      // The threads make the tables of equivalents too.
      {{"--threads", "2", "--no-randomize", "d.txt", "r.txt"}, {}},
      {{"--seed", "3", "--replicates", "50", "--threads", "2", "d.txt", "r.txt"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ParsedCommandLine parsed = parseCommandLine(c.arguments);
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    // The vectors are compared whole, so an empty list in a case demands that there be no warning.
    EXPECT_EQ(parsed.warnings, c.warnings);
  }
}

TEST(CommandLineTest, HelpAndVersionNeedNoOperands) {
  for (const char* help : {"-h", "--help"}) {
    const ParsedCommandLine parsed = parseCommandLine({help});
    EXPECT_EQ(parsed.action, CommandLineAction::Help);
    EXPECT_TRUE(parsed.text.find("Usage: qelta3 [OPTIONS] DATA REPORT") != std::string::npos)
        << parsed.text;
    // The last entry is no option but a heading of the help, looked for in the same way.
    for (const char* option :
         {"--force", "--treatment", "--randomise", "--no-randomise", "--replicates", "--seed",
          "--gaps", "--polymorphisms", "--keep", "--json", "--quiet", "--plot", "--reduced",
          "--deletions", "--version", "Exit status"}) {
      EXPECT_NE(parsed.text.find(option), std::string::npos) << option;
    }
  }
  for (const char* version : {"-V", "--version"}) {
    const ParsedCommandLine parsed = parseCommandLine({version});
    EXPECT_EQ(parsed.action, CommandLineAction::Version);
    EXPECT_EQ(parsed.text, "qelta3 " + std::string(QELTA_PROJECT_VERSION) + "\n");
  }
}

// The help with each entry's wrapped lines joined again, as one line of words.
std::string joinedLines(const std::string& text) {
  std::string joined;
  // A line break followed by blanks becomes one blank; a break before a word, an empty line or the
  // end of the text stays. So "a", then "b" on an indented line, then "c" at the margin reads "a
  // b" on one line and "c" on the next.
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') {
      joined += text[at];
      continue;
    }
    const std::size_t next = text.find_first_not_of(' ', at + 1);
    if (next != std::string::npos && next > at + 1) {
      joined += ' ';
      // One short of the next word, because the loop moves on by one before it reads again.
      at = next - 1;
    } else {
      joined += '\n';
    }
  }
  return joined;
}

TEST(CommandLineTest, TheHelpFitsItsWidthAndCutsNoWord) {
  // One width below 80, 80 itself and one above it.
  for (const std::size_t width : {std::size_t{40}, std::size_t{80}, std::size_t{132}}) {
    SCOPED_TRACE(width);
    const std::string help = helpText(width);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      // 80 is the narrowest limit applied: at a width of 40 the lines may still be 80 long.
      EXPECT_LE(line.size(), std::max(width, std::size_t{80})) << line;
    }
    const std::string joined = joinedLines(help);
    for (const CommandLineOption& row : commandLineOptions()) {
      // Searched in the joined text because a description may run over several lines. A break
      // inside a word would leave a blank in it, and the search would fail.
      EXPECT_NE(joined.find(row.description), std::string::npos) << row.description;
      if (!row.defaultText.empty()) {
        EXPECT_NE(joined.find("(default: " + row.defaultText + ")"), std::string::npos)
            << row.defaultText;
      }
    }
    EXPECT_EQ(help.find("REQUIRED"), std::string::npos);
    EXPECT_EQ(help.find("Excludes"), std::string::npos);
  }
}

TEST(CommandLineTest, TheHelpShowsEachOptionUnderItsGroupInOrder) {
  const std::string help = helpText();
  EXPECT_TRUE(help.starts_with("Usage: qelta3 [OPTIONS] DATA REPORT\n")) << help;
  // The fifth entry is no group; it marks where the last group ends.
  const std::vector<std::size_t> headings = {help.find("\nInput:\n"), help.find("\nAnalysis:\n"),
                                             help.find("\nOutputs:\n"), help.find("\nOther:\n"),
                                             help.find("\nExit status:")};
  EXPECT_TRUE(std::is_sorted(headings.begin(), headings.end()));
  // A missing heading is npos, the largest value, so with the last one missing the list would
  // still be sorted. The count rules that out.
  EXPECT_EQ(std::count(headings.begin(), headings.end(), std::string::npos), 0);
  // Within a group, the rows come in the order of the table.
  std::vector<std::size_t> last(headings.begin(), headings.end());
  for (const CommandLineOption& row : commandLineOptions()) {
    SCOPED_TRACE(row.names.front());
    // The value of the group is used as an index, so its enumerators must follow the order of the
    // headings, starting from 0.
    const auto group = static_cast<std::size_t>(row.group);
    // A reference, so that the position found for this row becomes the starting point of the next
    // row in the same group.
    std::size_t& previous = last[group];
    const std::size_t at = help.find("\n  " + row.names.front(), previous);
    // The search starts at the row before, so a row that stands too early is not found there, and
    // npos or a match in a later group fails this bound.
    EXPECT_LT(at, headings[group + 1]);
    previous = at;
  }
}

// The options the manual page describes: the names in the tags of its OPTIONS section.
std::set<std::string> manualPageOptions(const std::string& page) {
  const std::size_t start = page.find("\n.SH OPTIONS\n");
  // Starts one character on, since the heading of the OPTIONS section itself matches "\n.SH ".
  // Without a later section the end is npos and the rest of the page is taken.
  const std::size_t end = page.find("\n.SH ", start + 1);
  std::istringstream lines(page.substr(start, end - start));
  // One or two escaped hyphens, a letter, then letters and escaped hyphens, so "\-\-no\-randomise"
  // is matched as one name.
  const std::regex name(R"((\\-){1,2}[A-Za-z](\\-|[A-Za-z])*)");
  std::set<std::string> names;
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    // Only tag lines are searched, so an option that is merely mentioned in the text of an entry
    // does not count as described.
    if (tag) {
      for (auto match = std::sregex_iterator(line.begin(), line.end(), name);
           match != std::sregex_iterator(); ++match) {
        // Turns each "\-" of the page back into the plain hyphen used in the table.
        names.insert(std::regex_replace(match->str(), std::regex(R"(\\-)"), "-"));
      }
    }
    // Set after the line is handled, because the tag is the line that follows the macro; .TQ
    // brings a further tag for the same entry.
    tag = line == ".TP" || line == ".TQ";
  }
  return names;
}

TEST(CommandLineTest, TheManualPageDescribesTheOptionsOfTheHelp) {
  std::ifstream in(QELTA_MANUAL_PAGE, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being read as the declaration of
  // a function.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> table;
  for (const CommandLineOption& row : commandLineOptions()) {
    // DATA and REPORT are rows of the table too, but have no name to look for among the options.
    if (row.isOperand()) continue;
    table.insert(row.names.begin(), row.names.end());
    table.insert(row.aliases.begin(), row.aliases.end());
  }
  // Equality works both ways: an option missing from the page fails, and so does one that only the
  // page knows.
  EXPECT_EQ(manualPageOptions(page), table);
}

// The forms of the SYNOPSIS section as they read: the words of each font macro (".B", ".I"
// with a space between them; ".RI", ".BI" and the like run together), forms parted by ".br".
std::vector<std::string> manualPageSynopsis(const std::string& page) {
  constexpr std::string_view kHeading = "\n.SH SYNOPSIS\n";
  // Just past the heading, so the first line read is the first of the section.
  const std::size_t start = page.find(kHeading) + kHeading.size();
  const std::size_t end = page.find("\n.SH ", start) + 1;
  std::istringstream lines(page.substr(start, end - start));
  // Starts with one empty form, so there is one to add to before the first ".br".
  std::vector<std::string> forms(1);
  for (std::string line; std::getline(lines, line);) {
    if (line == ".br") {
      forms.emplace_back();
      continue;
    }
    const std::size_t blank = line.find(' ');
    // Plain text and macros without arguments add nothing to a form.
    if (!line.starts_with('.') || blank == std::string::npos) continue;
    // The blank stands at 3 after a dot and two letters, as in ".RI", and at 2 after ".B". So ".RI
    // [ OPTIONS ]" gives "[OPTIONS]", while ".I DATA REPORT" keeps its blank.
    const bool together = blank == 3;
    std::string words;
    std::istringstream arguments(line.substr(blank + 1));
    // std::quoted reads an argument in double quotes as one word and keeps the blanks inside it.
    for (std::string word; arguments >> std::quoted(word);) {
      words += (words.empty() || together ? "" : " ") + word;
    }
    // The macro lines of one form are joined by a blank: ".B qelta3", ".RI [ OPTIONS ]" and ".I
    // DATA REPORT" give "qelta3 [OPTIONS] DATA REPORT".
    forms.back() += (forms.back().empty() ? "" : " ") + words;
  }
  for (std::string& form : forms) form = std::regex_replace(form, std::regex(R"(\\-)"), "-");
  return forms;
}

TEST(CommandLineTest, TheManualPageSynopsisHoldsTheUsageLinesOfTheHelp) {
  std::ifstream in(QELTA_MANUAL_PAGE, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> usage;
  std::istringstream help(helpText());
  // The usage lines are those at the top of the help, up to its first empty line.
  for (std::string line; std::getline(help, line) && !line.empty();) {
    // Cuts off "Usage: " or the indent, so that each form starts with the name of the program, as
    // it does on the page.
    usage.push_back(line.substr(line.find("qelta3")));
  }
  // The page may show a form more fully than the help's few lines do.
  const std::vector<std::string> synopsis = manualPageSynopsis(page);
  for (const std::string& line : usage) {
    EXPECT_NE(std::find(synopsis.begin(), synopsis.end(), line), synopsis.end()) << line;
  }
}

TEST(CommandLineTest, TheManualPageHasTheVersionEveryOptionAndEveryExitStatus) {
  std::ifstream in(QELTA_MANUAL_PAGE, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The version macro must be a string literal, because it is joined here with its neighbours into
  // one quoted text.
  EXPECT_NE(page.find("\"qelta3 " QELTA_PROJECT_VERSION "\""), std::string::npos);
  // The placeholder for the version must have been filled in before the page is read.
  EXPECT_EQ(page.find("@PROJECT_VERSION@"), std::string::npos);
  // Looked for in the raw page, hence the escaped hyphens. The exit statuses end with the line
  // break, so that ".B 2" is not found in ".B 255".
  for (const char* option : {R"(\-\-force)",
                             R"(\-\-treatment)",
                             R"(\-\-randomise)",
                             R"(\-\-no\-randomise)",
                             R"(\-\-replicates)",
                             R"(\-\-seed)",
                             R"(\-\-gaps)",
                             R"(\-\-keep)",
                             R"(\-\-polymorphisms)",
                             R"(\-\-json)",
                             R"(\-\-reduced)",
                             R"(\-\-deletions)",
                             R"(\-\-quiet)",
                             R"(\-\-plot)",
                             R"(\-\-reduced)",
                             R"(\-\-deletions)",
                             R"(\-h)",
                             R"(\-\-help)",
                             R"(\-V)",
                             R"(\-\-version)",
                             ".B 0\n",
                             ".B 1\n",
                             ".B 2\n",
                             ".B 255\n"}) {
    EXPECT_NE(page.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace qelta
