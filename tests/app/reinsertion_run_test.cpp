// Safe taxonomic reinsertion through the command line: the worked example of the README, the
// trees of the sample data in each notation on each format of its reduced matrix, every
// refusal with its message and no file left, the stop at --max-trees, the names from --prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_runs.h"
#include "app/run.h"
#include "reduction/read_back.h"
#include "reduction/reduced_matrix.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "trees/tree_reader.h"
#include "trees/tree_writer.h"

namespace qelta {
namespace {

// Alpha2 repeats Alpha's row, and Eps agrees with both Beta and Gamma wherever it is known. The
// reduction therefore deletes taxa 5 and 6, and the trees given to the runs hold the four taxa
// that stay.
constexpr const char* kWorkedExample =
    "6 4 Worked example\r\n"
    "Alpha 0011\r\n"
    "Beta 1100\r\n"
    "Gamma 1101\r\n"
    "Delta 0000\r\n"
    "Alpha2 0011\r\n"
    "Eps 11??\r\n";

// Beta has the same row as Alpha and Eta has no known state, so the reduced matrix keeps six of
// the eight taxa. The counts of names, leaves and trees in the tests below depend on these two
// rows.
constexpr const char* kSample =
    "8 12 Sample matrix: eight taxa of an imaginary clade\r\n"
    "Outgroup 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
    "Alpha 1 1 0 2 1 0 1 ? 0 1 0 1\r\n"
    "Beta 1 1 0 2 1 0 1 ? 0 1 0 1\r\n"
    "Gamma 1 1 1 2 ? 0 1 1 0 1 1 1\r\n"
    "Delta 1 ? 1 3 1 1 1 1 ? ? ? ?\r\n"
    "Epsilon 1 0 1 3 1 1 2 1 0 1 1 0\r\n"
    "Zeta 1 0 1 0 1 1 2 1 0 1 1 0\r\n"
    "Eta ? ? ? ? ? ? ? ? ? ? ? ?\r\n";

class ReinsertionRunTest : public testing::InTempDir {
 protected:
  // Puts --no-randomise in front of the test's own options, so the randomisation test stays out of
  // these runs. The matrix must already be in data.txt, and `errors` ends up holding the messages
  // of this run alone, not those of an earlier one.
  int run(std::vector<std::string> arguments, std::string& errors) {
    arguments.insert(arguments.begin(), "--no-randomise");
    return testing::runCommandLine(std::move(arguments), "data.txt", errors);
  }
};

TEST_F(ReinsertionRunTest, WorkedExample) {
  write("data.txt", kWorkedExample);
  write("found.tre", "((Alpha,Delta),(Beta,Gamma));\n");
  std::string errors;
  ASSERT_EQ(run({"--trees", "found.tre", "--reinserted", "full.tre", "--placements", "places.tsv"},
                errors),
            kExitCompleted)
      << errors;
  // Alpha2 has one position, beside Alpha. Eps shares 1 1 in the first two characters with Beta
  // and Gamma, so it fits on each of the three branches that meet where those two join: the inner
  // branch, Beta's and Gamma's. That makes 1 x 3 = 3 trees.
  EXPECT_EQ(read("full.tre"),
            "((((Alpha,Alpha2),Delta),Eps),(Beta,Gamma));\n"
            "(((Alpha,Alpha2),Delta),((Beta,Eps),Gamma));\n"
            "(((Alpha,Alpha2),Delta),(Beta,(Gamma,Eps)));\n");
  // The last column gives the number of the taxon placed beside, 1 for Alpha, and a star where the
  // trees differ, as for Eps with its three positions.
  EXPECT_EQ(read("places.tsv"),
            "tree\ttaxon\tname\tclass\tretained\tpositions\tplaced\twhere\n"
            "1\t5\tAlpha2\tA\t1\t1\tyes\t1\n"
            "1\t6\tEps\tC\t2\t3\tyes\t*\n");
  EXPECT_EQ(errors,
            "qelta3: Safe taxonomic reinsertion: 1 trees in, 3 trees out; 2 taxa put back, 0 "
            "left out\n");

  // The second run writes to the names the first run has already filled, hence --force.
  ASSERT_EQ(run({"--trees", "found.tre", "--reinserted", "full.tre", "--placements", "places.tsv",
                 "--reinsert", "senior", "--force", "--quiet"},
                errors),
            kExitCompleted)
      << errors;
  // With `senior`, Eps joins the first of its two retained equivalents, Beta as taxon 2, instead
  // of trying each branch. In the placements the positions fall from 3 to 1 while the retained
  // count stays 2.
  EXPECT_EQ(read("full.tre"), "(((Alpha,Alpha2),Delta),((Beta,Eps),Gamma));\n");
  EXPECT_EQ(read("places.tsv"),
            "tree\ttaxon\tname\tclass\tretained\tpositions\tplaced\twhere\n"
            "1\t5\tAlpha2\tA\t1\t1\tyes\t1\n"
            "1\t6\tEps\tC\t2\t1\tyes\t2\n");
  // An empty text shows that --quiet drops the summary, and also that the first run's messages
  // were replaced.
  EXPECT_EQ(errors, "");
}

// The sample's matrix in the data file formats: as read, and written as NEXUS and as TNT.
std::vector<std::string> sampleFormats() {
  const auto original = testing::readBack(kSample);
  // EXPECT is used here because the ASSERT macros return without a value and cannot stand in a
  // function that returns one. A failure is recorded and the function goes on.
  EXPECT_TRUE(original->complete) << original->refusal;
  const AnalysisContext& asRead = original->context;
  std::vector<std::string> files = {kSample};
  std::vector<std::uint16_t> every;
  for (int taxon = 1; taxon <= asRead.taxonCount; ++taxon) {
    // Taxa are numbered from 1. Listing all eight makes the renderer write the whole matrix, so
    // the files differ in notation and not in content.
    every.push_back(static_cast<std::uint16_t>(taxon));
  }
  for (const DataFormat format : {DataFormat::Nexus, DataFormat::Tnt}) {
    MatrixDescription description = asRead.description;
    description.format = format;
    // TNT gets its own symbol list of 32 states, 0 to 9 and then A to V, while NEXUS keeps the
    // alphabet that was read.
    if (format == DataFormat::Tnt) description.alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string error;
    const auto text =
        renderReducedMatrix({asRead.matrix, asRead.characterCount, description, every}, error);
    EXPECT_TRUE(text.has_value()) << error;
    files.push_back(text.value_or(""));
  }
  return files;
}

// A comb of the reduced matrix's taxa in one notation: names, NEXUS tokens or TNT numbers.
std::string comb(const std::vector<std::string>& names, TreeFormat format) {
  std::string tree;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // NEXUS tokens count from 1 and TNT numbers from 0. Both are places in the reduced matrix, not
    // in the data file, so they shift as soon as an earlier taxon has been deleted.
    std::string leaf = format == TreeFormat::Newick  ? newickName(names[k])
                       : format == TreeFormat::Nexus ? std::to_string(k + 1)
                                                     : std::to_string(k);
    // Each further leaf wraps the tree built so far: three names A, B, C give ((A,B),C) in Newick,
    // ((1,2),3) in NEXUS and ((0 1) 2) in TNT.
    tree = k == 0 ? leaf : "(" + tree + (format == TreeFormat::Tnt ? " " : ",") + leaf + ")";
  }
  switch (format) {
    case TreeFormat::Newick:
      // Each notation holds the same tree twice, so the run reads two trees but should write the
      // results of one.
      return tree + ";\n" + tree + ";\n";
    case TreeFormat::Nexus:
      return "#NEXUS\nBEGIN TREES;\n TREE one = [&U] " + tree + ";\n TREE two = " + tree +
             ";\nEND;\n";
    case TreeFormat::Tnt:
      break;
  }
  // In TNT a star separates the trees of one tread command and the semicolon ends the last of
  // them.
  return "tread 'from the search'\n" + tree + "*\n" + tree + ";\nproc-;\n";
}

TEST_F(ReinsertionRunTest, SampleTreesInEveryNotationOnEveryFormatOfTheReducedMatrix) {
  // Three matrix formats times three tree notations give nine runs with trees, all in one
  // directory, so the runs pass --force.
  for (const std::string& file : sampleFormats()) {
    write("data.txt", file);
    std::string errors;
    ASSERT_EQ(run({"--reduced", "reduced.out", "--force", "--quiet"}, errors), kExitCompleted)
        << errors;
    // The names come from the reduced matrix as written, which is what a tree search would have
    // been given. The combs therefore follow its order of taxa.
    const auto reduced = testing::readBack(read("reduced.out"));
    ASSERT_TRUE(reduced->complete) << reduced->refusal;
    const std::vector<std::string>& names = reduced->context.description.taxonNames;
    ASSERT_EQ(names.size(), 6U);
    for (const TreeFormat format : {TreeFormat::Newick, TreeFormat::Nexus, TreeFormat::Tnt}) {
      SCOPED_TRACE(comb(names, format));
      write("found.in", comb(names, format));
      ASSERT_EQ(run({"--trees", "found.in", "--reinserted", "full.out", "--placements", "p.tsv",
                     "--force"},
                    errors),
                kExitCompleted)
          << errors;
      std::string why;
      const auto back = readTreeFile(read("full.out"), why);
      ASSERT_TRUE(back) << why << read("full.out");
      // The output keeps the notation of the trees read, whatever the format of the matrix.
      EXPECT_EQ(back->format, format);
      // On this comb Beta, equal to Alpha, has three positions around Alpha's branch of no
      // length; Eta, with no informative data, goes nowhere.
      EXPECT_EQ(back->trees.size(), 3U) << read("full.out");
      // Six retained taxa and Beta make seven leaves; Eta is left out.
      EXPECT_EQ(back->trees.front().leaves().size(), 7U);
      // The text sought starts at the tab after the tree number, so the row may belong to either
      // tree.
      EXPECT_NE(read("p.tsv").find("\t8\tEta\tC\t1\t0\tno: no informative data\t\n"),
                std::string::npos)
          << read("p.tsv");
      // Two trees with three positions each would make six, but equal results are written once,
      // which leaves three.
      EXPECT_EQ(errors,
                "qelta3: Safe taxonomic reinsertion: 2 trees in, 3 trees out; 1 taxa put back, 1 "
                "left out\n");
    }
  }
}

TEST_F(ReinsertionRunTest, RefusedTreesLeaveNoFile) {
  write("data.txt", kWorkedExample);
  // Some trees break two rules, and the message fixes which one is told. In the fourth case the
  // second tree repeats Alpha and also lacks Gamma, and the repeat is reported; the Lion tree
  // reports its first unknown label rather than the missing taxa.
  const std::pair<const char*, const char*> cases[] = {
      {"((Alpha,Delta),(Beta,Gamma,Zeta));", "tree 1: label \"Zeta\" names no taxon of the matrix"},
      {"((Alpha,Delta),(Beta,Gamma,Alpha2));", "tree 1: label \"Alpha2\" names a deleted taxon"},
      {"((Alpha,Delta),Beta);", "tree 1: taxon 3 \"Gamma\" is missing"},
      {"((Alpha,Delta),(Beta,Gamma));\n((Alpha,Delta),(Beta,Alpha));",
       "tree 2: label \"Alpha\" is there twice"},
      {"(Lion,(Tiger,Puma));", "tree 1: label \"Lion\" names no taxon of the matrix"},
      {"((Alpha,Delta),(Beta,Gamma);", "tree 1: a parenthesis opened on line 1 is not closed"},
  };
  for (const auto& [tree, message] : cases) {
    write("found.tre", tree);
    std::string errors;
    EXPECT_EQ(run({"--trees", "found.tre", "--reinserted", "full.tre", "--placements", "p.tsv",
                   "--json", "r.json"},
                  errors),
              kExitUsage);
    EXPECT_EQ(errors, std::string("qelta3: Error in tree file found.tre - ") + message + "\n");
    // The cases share one directory, so a file left by one of them would also fail the cases after
    // it. The report is checked too: a bad tree has to be refused before any output stays on disk.
    for (const char* name : {"report.txt", "full.tre", "p.tsv", "r.json"}) {
      EXPECT_FALSE(std::filesystem::exists(name)) << name << " after " << tree;
    }
  }
}

TEST_F(ReinsertionRunTest, StopsAtMaxTreesWithTheCountTold) {
  write("data.txt", kWorkedExample);
  write("found.tre", "((Alpha,Delta),(Beta,Gamma));\n");
  std::string errors;
  // The worked example has three trees, so a limit of 2 cuts the last. Reaching the limit is still
  // a completed run, told by a message ahead of the summary.
  ASSERT_EQ(run({"--trees", "found.tre", "--reinserted", "full.tre", "--max-trees", "2"}, errors),
            kExitCompleted);
  EXPECT_EQ(errors,
            "qelta3: --max-trees 2 reached: the first 2 trees are written\n"
            "qelta3: Safe taxonomic reinsertion: 1 trees in, 2 trees out; 2 taxa put back, 0 left "
            "out\n");
  // These are the first two trees of the worked example in the same order; the limit cuts the list
  // and does not choose among the trees.
  EXPECT_EQ(read("full.tre"),
            "((((Alpha,Alpha2),Delta),Eps),(Beta,Gamma));\n"
            "(((Alpha,Alpha2),Delta),((Beta,Eps),Gamma));\n");
}

TEST_F(ReinsertionRunTest, PrefixNamesTheReinsertedTreesAfterTheirFormat) {
  write("data.txt", kWorkedExample);
  // TNT numbers 0 to 3 stand for the four retained taxa.
  write("found.tnt", "tread (0 (1 (2 3)));\n");
  // The data file is the one name given without an option. --prefix supplies the output names, and
  // so also meets the rule that --trees needs somewhere to write.
  const ParsedCommandLine parsed = parseCommandLine(
      {"--no-randomise", "--quiet", "--prefix", "P", "--trees", "found.tnt", "data.txt"});
  ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
  testing::FixedClock clock;
  std::ostringstream errors;
  ASSERT_EQ(runAnalysis(parsed.options, clock, errors), kExitCompleted) << errors.str();
  EXPECT_TRUE(std::filesystem::exists("P.placements.tsv"));
  // The extension follows the TNT notation of found.tnt, and the content has to agree with it, so
  // the first word is compared as well.
  EXPECT_EQ(read("P.reinserted.tnt").substr(0, 5), "tread");
}

TEST(ReinsertionOptionsTest, OptionsThatNeedTreesAreRefusedWithout) {
  // The last case also lacks an output for the trees, yet the message is about the value: a bad
  // value is told before the check of which options go together.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--reinserted", "x.tre"}, "--reinserted needs --trees"},
      {{"--placements", "x.tsv"}, "--placements needs --trees"},
      {{"--reinsert", "senior"}, "--reinsert needs --trees"},
      {{"--max-trees", "5"}, "--max-trees needs --trees"},
      {{"--trees", "t.tre"}, "--trees needs --reinserted or --placements to write to"},
      {{"--trees", "t.tre", "--reinserted", "-", "--placements", "-"},
       "--reinserted and --placements cannot both be the standard output (-)"},
      {{"--trees", "t.tre", "--reinsert", "best"},
       "--reinsert: exact|senior expected, not \"best\""},
  };
  for (const auto& [options, message] : cases) {
    std::vector<std::string> arguments = options;
    // Both file names are added so that a refusal can come from the options alone. Nothing is run,
    // so these files need not exist.
    arguments.insert(arguments.end(), {"data.txt", "report.txt"});
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.action, CommandLineAction::Refuse);
    EXPECT_EQ(parsed.text, message);
  }
}

}  // namespace
}  // namespace qelta
