// The command line read into run options: every option in both spellings, operands before and
// after the options, and every refusal with its message.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qelta {
namespace {

using Arguments = std::vector<std::string>;

std::string describe(const RunOptions& o) {
  std::string text = "data=" + o.dataFileName + " report=" + o.reportFileName;
  if (o.force) text += " force";
  if (o.treatment) text += " treatment=" + std::to_string(static_cast<int>(*o.treatment));
  if (!o.randomise) text += " no-randomise";
  text += " replicates=" + std::to_string(o.replicates);
  if (o.seed) text += " seed=" + std::to_string(*o.seed);
  if (o.quiet) text += " quiet";
  if (o.readOptions.gapsAsMissing) text += " gaps-missing";
  if (o.readOptions.gapsAsState) text += " gaps-state";
  if (o.gapsGiven) text += " gaps-given";
  for (const std::string& taxon : o.keep) text += " keep=" + taxon;
  if (o.readOptions.polymorphismsAsMissing) text += " polymorphisms-missing";
  if (!o.jsonFileName.empty()) text += " json=" + o.jsonFileName;
  return text;
}

struct Accepted {
  Arguments arguments;
  std::string options;
};

TEST(CommandLineTest, ReadsEveryOptionInEitherSpelling) {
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
       "data=d.txt report=r.txt replicates=999 gaps-missing gaps-given polymorphisms-missing"},
      {{"--gaps=symbol", "--polymorphisms", "symbol", "d.txt", "r.txt"},
       "data=d.txt report=r.txt replicates=999 gaps-given"},
      {{"--gaps", "state", "d.txt", "r.txt"},
       "data=d.txt report=r.txt replicates=999 gaps-state gaps-given"},
      {{"--keep", "1,Alpha", "d.txt", "--keep=Beta gamma", "r.txt"},
       "data=d.txt report=r.txt replicates=999 keep=1 keep=Alpha keep=Beta gamma"},
      {{"--json", "out.json", "d.txt", "-"}, "data=d.txt report=- replicates=999 json=out.json"},
      {{"--json=-", "d.txt", "r.txt"}, "data=d.txt report=r.txt replicates=999 json=-"},
      {{"--", "-d.txt", "--force"}, "data=-d.txt report=--force replicates=999"},
  };
  for (const Accepted& accepted : cases) {
    SCOPED_TRACE(testing::PrintToString(accepted.arguments));
    const ParsedCommandLine parsed = parseCommandLine(accepted.arguments);
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.text;
    EXPECT_EQ(describe(parsed.options), accepted.options);
  }
}

struct Refused {
  Arguments arguments;
  std::string message;
};

TEST(CommandLineTest, RefusesWhatItCannotRunAndSaysWhy) {
  const Refused cases[] = {
      {{"--bogus", "d.txt", "r.txt"}, "The following argument was not expected: --bogus"},
      {{"d.txt", "r.txt", "extra"}, "The following argument was not expected: extra"},
      {{"d.txt"}, "REPORT is required"},
      {{"--force=no", "d.txt", "r.txt"}, "force was given a disallowed flag override"},
      {{"--seed", "1", "--seed", "2", "d.txt", "r.txt"},
       "--seed: At Most 1 required but received 2"},
      {{}, "DATA is required"},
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
      {{"--treatment", "foo", "d.txt", "r.txt"},
       "--treatment: ordered|unordered|mixed expected, not \"foo\""},
      {{"--gaps", "none", "d.txt", "r.txt"},
       "--gaps: symbol|missing|state expected, not \"none\""},
      {{"--keep", "d.txt", "r.txt"}, "REPORT is required"},
      {{"--polymorphisms=Missing", "d.txt", "r.txt"},
       "--polymorphisms: symbol|missing expected, not \"Missing\""},
      {{"--json", "", "d.txt", "r.txt"}, "--json: a file name expected"},
      {{"--json", "-", "d.txt", "-"}, "REPORT and --json cannot both be the standard output (-)"},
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
  EXPECT_NE(parsed.text.find("--no-randomise"), std::string::npos) << parsed.text;
}

TEST(CommandLineTest, HelpAndVersionNeedNoOperands) {
  for (const char* help : {"-h", "--help"}) {
    const ParsedCommandLine parsed = parseCommandLine({help});
    EXPECT_EQ(parsed.action, CommandLineAction::Help);
    EXPECT_TRUE(parsed.text.find("Usage: qelta3 [OPTIONS] DATA REPORT") != std::string::npos)
        << parsed.text;
    for (const char* option :
         {"--force", "--treatment", "--randomise", "--no-randomise", "--replicates", "--seed",
          "--gaps", "--polymorphisms", "--keep", "--json", "--quiet", "--plot", "--reduced", "--deletions",
          "--version", "Exit status"}) {
      EXPECT_NE(parsed.text.find(option), std::string::npos) << option;
    }
  }
  for (const char* version : {"-V", "--version"}) {
    const ParsedCommandLine parsed = parseCommandLine({version});
    EXPECT_EQ(parsed.action, CommandLineAction::Version);
    EXPECT_EQ(parsed.text, "qelta3 " + std::string(QELTA_PROJECT_VERSION) + "\n");
  }
}

TEST(CommandLineTest, TheManualPageHasTheVersionEveryOptionAndEveryExitStatus) {
  std::ifstream in(QELTA_MANUAL_PAGE, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find("\"qelta3 " QELTA_PROJECT_VERSION "\""), std::string::npos);
  EXPECT_EQ(page.find("@PROJECT_VERSION@"), std::string::npos);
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
