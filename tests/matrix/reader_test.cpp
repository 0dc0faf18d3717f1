// Tests of the reader: the counts, the report head, titles, names and states in their many
// layouts, the multistate question, the ordered list under mixed treatment, files cut short,
// and files whose lines end with CR LF, LF or CR alone.
#include "matrix/reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "matrix/analysis_context.h"
#include "support/case_names.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace qelta {
namespace {

// The largest matrix of the fixed store of old.
constexpr int kLegacyTaxa = 99;
// FillsTheWholeStore spells these limits out again in its counts line, "99 600", so a change to
// either constant has to be made there too.
constexpr int kLegacyCharacters = 600;

using testing::BytesName;
using testing::CaseName;
using testing::FixedClock;
using testing::ScriptedConsole;

// The date and time are those of a default FixedClock and the file name is the one
// ReaderTest::read sets; a change to either breaks the expected reports that begin with this line.
// Day, month, hour and minute carry no leading zeros.
constexpr const char* kHeader = "QELTA3 : Safe Taxonomic Reduction for taxa.dat 5/3/1996 9:7\r\n";

// A scripted console that also keeps what the report held each time a line was asked for, so a
// test can tell how far the reading had come when a question was put.
class ProbeConsole final : public Console {
 public:
  explicit ProbeConsole(std::vector<std::string> lines) : scripted_(std::move(lines)) {}
  // Keeps a pointer, so the report has to outlive the reads that follow. Until this is called,
  // lines are handed out without a snapshot.
  void watch(const ReportFile& report) { report_ = &report; }

  void clearScreen() override { scripted_.clearScreen(); }
  void openRegion(const Region& region) override { scripted_.openRegion(region); }
  void write(std::string_view text) override { scripted_.write(text); }
  void endLine() override { scripted_.endLine(); }
  // The copy is taken before the line is handed over, so it holds what had been written when the
  // question was put and nothing that the answer led to. A request that finds the script at its
  // end is recorded as well.
  LineStatus readLine(std::string& line, std::size_t keep) override {
    if (report_ != nullptr) reportAtReads_.push_back(report_->contents());
    return scripted_.readLine(line, keep);
  }
  bool redrawsInPlace() const override { return false; }

  const std::string& transcript() const { return scripted_.transcript(); }
  const std::vector<std::string>& reportAtReads() const { return reportAtReads_; }

 private:
  ScriptedConsole scripted_;
  const ReportFile* report_ = nullptr;
  std::vector<std::string> reportAtReads_;
};

// Data files written one after another into a private folder.
class DataFiles {
 public:
  std::string write(const std::string& bytes) {
    // The running number gives every call its own file, so a test that reads the same bytes twice,
    // or in several line-end forms, does not overwrite a file that an earlier Reading may still
    // have open.
    return folder_.write("data" + std::to_string(files_++) + ".txt", bytes);
  }

 private:
  testing::TempDir folder_;
  int files_ = 0;
};

// One reading of a data file, as the dialogue and the run sequence do it.
struct Reading {
  explicit Reading(std::vector<std::string> typed)
      : console(std::move(typed)), context(console, clock) {}
  // Console and clock stand before the context because members are built in order of declaration
  // and the context is built on both. The context goes on using these very objects: replacing the
  // clock later changes the date in the report. For that reason a Reading stays where it was made
  // and is passed about by unique_ptr.
  ProbeConsole console;
  FixedClock clock;
  AnalysisContext context;
  bool countsRead = false;
  // Stays at -1 when the rows were not checked; after a check, 0 means that no taxon is cut short
  // and any other value is the number of the first one that is.
  int incomplete = -1;
  bool matrixRead = false;

  const std::string& report() const { return context.reportFile.contents(); }
  // Copies by length and not up to a terminator, so unusual bytes such as 0x1A show up in
  // comparisons. Taxa count from 1.
  std::string cells(int taxon) const {
    return std::string(context.matrix.row(taxon), context.characterCount);
  }
  // One letter per character in file order, counted from 1: O for ordered, U for unordered, and a
  // dash for a type that was not set, as when no question was asked.
  std::string types() const {
    std::string shown;
    for (int j = 1; j <= context.characterCount; ++j) {
      const CharacterType type = context.matrix.type(j);
      shown += type == CharacterType::Ordered ? 'O' : type == CharacterType::Unordered ? 'U' : '-';
    }
    return shown;
  }
};

class ReaderTest : public ::testing::Test {
 protected:
  // Opens the file, reads the counts, checks the rows (unless told not to) and reads the rest.
  std::unique_ptr<Reading> read(const std::string& bytes, std::vector<std::string> typed = {},
                                bool checkRows = true) {
    auto reading = std::make_unique<Reading>(std::move(typed));
    // The order below matters: the counts come first because the row check and the matrix reading
    // both depend on them, and the report is opened and watched before readMatrix writes to it.
    // The result of readCounts is stored and not asserted, so reading goes on even after a failed
    // count.
    AnalysisContext& context = reading->context;
    context.dataFileName = "taxa.dat";
    EXPECT_TRUE(context.dataFile.open(folder_.write(bytes)));
    reading->countsRead = readCounts(context);
    // Without this look ahead the rows can come only from the file itself, which lets tests
    // compare both ways of reading the same bytes.
    if (checkRows) reading->incomplete = firstIncompleteTaxon(context);
    context.reportFile.openInMemory();
    reading->console.watch(context.reportFile);
    DialogueQuestions questions(context);
    reading->matrixRead = readMatrix(context, questions);
    return reading;
  }

  DataFiles folder_;
};

// The names are given with the character that ended them, since the report echoes it: "Alpha " for
// a blank, "Alpha\t" for a tab, and plain "Alpha" when the line ended there.
std::string twoTaxaHead(const std::string& name1, const std::string& name2) {
  return std::string(kHeader) +
         "2 Taxa and 4 characters\r\n"
         "\r\n"
         "Terminal Taxa\r\n"
         "          1 = " +
         name1 +
         "\r\n"
         "          2 = " +
         name2 + "\r\n\r\n";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text. RowTest and MixedTest also replace CR LF by CR
  // LF, and a search from the same position would find its own replacement for ever.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(ReaderTest, WritesTheHeadOfThreeTaxaWithATitle) {
  const auto r = read(
      "3 4 Lizards of the Sonoran desert\r\n"
      "Alpha 0 1 ? 1\r\n"
      "Beta 0011\r\n"
      "Gamma\t1 3 0 0\r\n");
  EXPECT_TRUE(r->countsRead);
  EXPECT_EQ(r->incomplete, 0);
  EXPECT_TRUE(r->matrixRead);
  EXPECT_EQ(r->report(), std::string(kHeader) +
                             "3 Taxa and 4 characters\r\n"
                             " Lizards of the Sonoran desert\r\n"
                             "\r\n"
                             "Terminal Taxa\r\n"
                             "          1 = Alpha \r\n"
                             "          2 = Beta \r\n"
                             "          3 = Gamma\t\r\n"
                             "\r\n");
  EXPECT_EQ(r->cells(1), "01?1");
  EXPECT_EQ(r->cells(2), "0011");
  EXPECT_EQ(r->cells(3), "1300");
  // The matrix holds a 3 but no 2, so no question is put and the types stay unset.
  EXPECT_EQ(r->types(), "----");
  EXPECT_EQ(r->context.treatment, MultistateTreatment::NotAsked);
  EXPECT_EQ(r->console.transcript(), "");
}

TEST_F(ReaderTest, HeaderShowsDateAndTimeUnpadded) {
  auto reading = std::make_unique<Reading>(std::vector<std::string>{});
  // The clock is exchanged after the context was built, which works because the context reads the
  // time through the Reading's own clock. The data file name begins with a blank that must
  // survive, hence two blanks after "for" in the expected head.
  reading->clock = FixedClock({25, 12, 2024, 23, 59});
  AnalysisContext& context = reading->context;
  context.dataFileName = " my data.txt";
  ASSERT_TRUE(context.dataFile.open(folder_.write("0 0\r\n")));
  ASSERT_TRUE(readCounts(context));
  context.reportFile.openInMemory();
  DialogueQuestions questions(context);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(context.reportFile.contents(),
            "QELTA3 : Safe Taxonomic Reduction for  my data.txt 25/12/2024 23:59\r\n"
            "0 Taxa and 0 characters\r\n"
            "\r\n"
            "Terminal Taxa\r\n"
            "\r\n");
}

struct TitleCase {
  const char* name;
  std::string counts;
  // Report lines expected between the counts and the empty line. Without a title this is empty:
  // the report then has no title line at all, not a blank one.
  std::string titleLines;
};

class TitleTest : public ReaderTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, TakesTheRestOfTheCountsLine) {
  const auto r = read(GetParam().counts + "Alpha 0101\r\n");
  EXPECT_EQ(r->incomplete, 0);
  EXPECT_EQ(r->report(), std::string(kHeader) + "1 Taxa and 4 characters\r\n" +
                             GetParam().titleLines +
                             "\r\n"
                             "Terminal Taxa\r\n"
                             "          1 = Alpha \r\n"
                             "\r\n");
  EXPECT_EQ(r->cells(1), "0101");
}

// The title starts right behind the last digit of the second count, so its separator belongs to it
// and counts towards the limit of 80. "1 4 " followed by 99 letters gives a title of 100
// characters, of which the blank and 79 letters remain; with 79 letters it is exactly 80 and stays
// whole.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(TitleCase{"None", "1 4\r\n", ""},
                      TitleCase{"LeadingBlank", "1 4 Title\r\n", " Title\r\n"},
                      TitleCase{"Tab", "1 4\tTitle \r\n", "\tTitle \r\n"},
                      TitleCase{"CountsOnTwoLines", "1\r\n4 Title\r\n", " Title\r\n"},
                      TitleCase{"HundredCharactersCutTo80", "1 4 " + std::string(99, 't') + "\r\n",
                                " " + std::string(79, 't') + "\r\n"},
                      TitleCase{"Exactly80", "1 4 " + std::string(79, 't') + "\r\n",
                                " " + std::string(79, 't') + "\r\n"}),
    CaseName());

// A file of two taxa by four characters, after its counts line, and what it reads as.
struct RowCase {
  const char* name;
  std::string rows;
  std::string name1;
  std::string name2;
  std::string cells1;
  std::string cells2;
};

class RowTest : public ReaderTest, public ::testing::WithParamInterface<RowCase> {};

// Every layout reads the same when its lines end with CR LF, LF alone or CR alone; a name that
// takes in a line end echoes it as the report's own CR LF, whatever it was in the file.
TEST_P(RowTest, ReadsNamesAndStatesWithEveryKindOfLineEnd) {
  const RowCase& c = GetParam();
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(lineEnd == "\r\n" ? "CR LF" : lineEnd == "\n" ? "LF" : "CR");
    // Only the file's bytes are converted. The expected head keeps CR LF throughout, because the
    // report's line ends do not depend on those of the data file.
    const auto r = read(replaceAll("2 4\r\n" + c.rows, "\r\n", lineEnd));
    EXPECT_EQ(r->incomplete, 0);
    EXPECT_TRUE(r->matrixRead);
    EXPECT_EQ(r->report(), twoTaxaHead(c.name1, c.name2));
    EXPECT_EQ(r->cells(1), c.cells1);
    EXPECT_EQ(r->cells(2), c.cells2);
    EXPECT_EQ(r->console.transcript(), "");
  }
}

// A name runs to the first blank, tab or line end, and states are then taken one by one, passing
// over blanks and line ends, until the count is reached; the rest of that line is dropped. So "
// Alpha 01?1" has the name " " and the states "Alph". One empty line between rows is passed over,
// while a second one becomes part of the next name, giving "\r\nBeta ".
INSTANTIATE_TEST_SUITE_P(
    Layouts, RowTest,
    ::testing::Values(
        RowCase{"Packed", "Alpha 01?1\r\nBeta 1111\r\n", "Alpha ", "Beta ", "01?1", "1111"},
        RowCase{"Spaced", "Alpha 0 1 ? 1\r\nBeta  1  1 1\t1\r\n", "Alpha ", "Beta ", "01?1",
                "1111"},
        RowCase{"NameEndedByTab", "Alpha\t0 1 ? 1\r\nBeta\t1111\r\n", "Alpha\t", "Beta\t", "01?1",
                "1111"},
        RowCase{"NameAloneOnItsLine", "Alpha\r\n0 1 ? 1\r\nBeta\r\n1111\r\n", "Alpha", "Beta",
                "01?1", "1111"},
        RowCase{"StatesOverThreeLines", "Alpha 0\r\n1 ?\r\n  1\r\nBeta 11\r\n1\t1\r\n", "Alpha ",
                "Beta ", "01?1", "1111"},
        RowCase{"TextAfterTheLastSymbolIgnored", "Alpha 01?1 2 2 2\r\nBeta 11112222\r\n", "Alpha ",
                "Beta ", "01?1", "1111"},
        RowCase{"EmptyLinesInsideStates", "Alpha 01\r\n\r\n\r\n?1\r\nBeta 1111\r\n", "Alpha ",
                "Beta ", "01?1", "1111"},
        RowCase{"OneEmptyLineBetweenRows", "Alpha 01?1\r\n\r\nBeta 1111\r\n", "Alpha ", "Beta ",
                "01?1", "1111"},
        RowCase{"TwoEmptyLinesBetweenRows", "Alpha 01?1\r\n\r\n\r\nBeta 1111\r\n", "Alpha ",
                "\r\nBeta ", "01?1", "1111"},
        RowCase{"RowStartingWithABlank", " Alpha 01?1\r\nBeta 1111\r\n", " ", "Beta ", "Alph",
                "1111"},
        RowCase{"OtherSymbolsKept", "A-x 0a-1\r\nB 1\x7f\xe9+\r\n", "A-x ", "B ", "0a-1",
                "1\x7f\xe9+"},
        RowCase{"LastRowWithoutLineEnd", "Alpha 01?1\r\nBeta 1111", "Alpha ", "Beta ", "01?1",
                "1111"}),
    CaseName());

// Taxon 3 holds a 3, which does not raise the question; the 2 in taxon 5 does, and the later ones
// in taxon 6 do not raise it again. With a single typed line, a second question would find the
// input at its end.
TEST_F(ReaderTest, AsksTheQuestionOnceAtTheFirstTwoStored) {
  const auto r = read(
      "6 3\r\n"
      "A 010\r\nB 0?1\r\nC 013\r\nD 110\r\nEpsilon 120\r\nF 222\r\n",
      {"1"});
  EXPECT_TRUE(r->matrixRead);
  ASSERT_EQ(r->console.reportAtReads().size(), 1u);
  const std::string& atQuestion = r->console.reportAtReads()[0];
  const std::string taxon5 = "          5 = Epsilon \r\n";
  ASSERT_GE(atQuestion.size(), taxon5.size());
  // The report ends with the fifth name when the question is put, so a name is written before the
  // states of its row are stored, and the treatment line comes only after all the names.
  EXPECT_EQ(atQuestion.substr(atQuestion.size() - taxon5.size()), taxon5);
  EXPECT_EQ(r->context.treatment, MultistateTreatment::AllOrdered);
  EXPECT_EQ(r->cells(4), "110");
  EXPECT_EQ(r->cells(5), "120");
  EXPECT_EQ(r->cells(6), "222");
  EXPECT_EQ(r->types(), "OOO");
  const std::string tail =
      "          6 = F \r\n\r\nAll multistate characters are treated as ordered\r\n";
  EXPECT_EQ(r->report().substr(r->report().size() - tail.size()), tail);
}

struct TreatmentCase {
  const char* answer;
  MultistateTreatment treatment;
  std::string line;
  std::string types;
};

class TreatmentTest : public ReaderTest, public ::testing::WithParamInterface<TreatmentCase> {};

TEST_P(TreatmentTest, WritesTheTreatmentLineAndSetsTheTypes) {
  // The keyword line without numbers matters for answer 3: the reader finds its keyword and an
  // empty list, so it has no reason to stop and wait, and every character stays unordered. Under
  // answers 1 and 2 the same line changes nothing.
  const auto r = read("1 3 T\r\nA 210\r\nordered\r\n", {GetParam().answer});
  EXPECT_TRUE(r->matrixRead);
  EXPECT_EQ(r->context.treatment, GetParam().treatment);
  EXPECT_EQ(r->report(), std::string(kHeader) +
                             "1 Taxa and 3 characters\r\n"
                             " T\r\n"
                             "\r\n"
                             "Terminal Taxa\r\n"
                             "          1 = A \r\n"
                             "\r\n" +
                             GetParam().line + "\r\n");
  EXPECT_EQ(r->types(), GetParam().types);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TreatmentTest,
    ::testing::Values(TreatmentCase{"1", MultistateTreatment::AllOrdered,
                                    "All multistate characters are treated as ordered", "OOO"},
                      TreatmentCase{"2", MultistateTreatment::AllUnordered,
                                    "All multistate characters are treated as unordered", "UUU"},
                      TreatmentCase{"3", MultistateTreatment::Mixed,
                                    "Multistate characters are mixed ordered and unordered",
                                    "UUU"}),
    [](const ::testing::TestParamInfo<TreatmentCase>& answered) {
      return std::string("Answer") + answered.param.answer;
    });

// Only a stored 2 raises the question; a 3 does not. As no treatment was chosen, the ordered line
// that follows is not applied either, and character 1 keeps its unset type.
TEST_F(ReaderTest, NoTwoMeansNoQuestionAndUnspecifiedTypes) {
  const auto r = read("2 3\r\nA 310\r\nB 3?3\r\nordered\r\n1\r\n");
  EXPECT_TRUE(r->matrixRead);
  EXPECT_EQ(r->console.transcript(), "");
  EXPECT_EQ(r->types(), "---");
  EXPECT_EQ(r->context.treatment, MultistateTreatment::NotAsked);
}

TEST_F(ReaderTest, InputEndedAtTheQuestionAbandonsTheReading) {
  // No lines are typed, so the console is at its end when the 2 in row A raises the question. The
  // reading then reports failure and leaves the treatment as it was.
  const auto r = read("1 3\r\nA 210\r\n");
  EXPECT_FALSE(r->matrixRead);
  EXPECT_EQ(r->context.treatment, MultistateTreatment::NotAsked);
}

// What the console shows after the multistate answer, under mixed treatment.
struct MixedCase {
  const char* name;
  std::string tail;
  // Lines typed after the "3" that selects mixed treatment, one for each error message the case
  // provokes. An empty string stands for Enter alone.
  std::vector<std::string> waits;
  std::string types;
  std::string console;
};

// The last newline is the echo of the empty line typed at the wait; the message itself ends behind
// "abort". With "x" typed, the echo is "x" and a newline, as in kNoCodeAnsweredX.
constexpr const char* kNoKeyword =
    "Input file error - ordered command expected\nPress Control-Break to abort\n\n";
constexpr const char* kNoCode =
    "Input file error - Codes for multistate characters expected\nPress Control-Break to abort\n"
    "\n";

constexpr const char* kNoCodeAnsweredX =
    "Input file error - Codes for multistate characters expected\nPress Control-Break to abort\n"
    "x\n";

class MixedTest : public ReaderTest, public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedTest, MarksTheListedCharactersOrdered) {
  const MixedCase& c = GetParam();
  std::vector<std::string> typed{"3"};
  typed.insert(typed.end(), c.waits.begin(), c.waits.end());
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd == "\r\n" ? "CR LF" : "LF");
    // The typed lines are passed by value, so each round of the loop gets a fresh copy of the
    // script although read moves its own away.
    const auto r = read(replaceAll("1 4\r\nA 0120\r\n" + c.tail, "\r\n", lineEnd), typed);
    EXPECT_TRUE(r->matrixRead);
    EXPECT_EQ(r->context.treatment, MultistateTreatment::Mixed);
    EXPECT_EQ(r->types(), c.types);
    const std::string& transcript = r->console.transcript();
    const std::string answered = "Enter number: 3\n";
    const std::size_t at = transcript.find(answered);
    // This has to stop the test: npos plus the 16 characters of the answer would wrap round to 15,
    // and the comparison below would look at the wrong part of the transcript.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(transcript.substr(at + answered.size()), c.console);
  }
}

// The keyword must be in lower case at the start of a line, but more letters may follow it, and
// numbers on its own line do not count. Numbers outside 1 to 4 are dropped without a message. A
// run that is not a number brings one message and one wait and is dropped whole: in "1x", "2 4y 4"
// the runs "1x" and "4y" go, and 2 and 4 remain, giving UOUO.
INSTANTIATE_TEST_SUITE_P(
    OrderedLists, MixedTest,
    ::testing::Values(
        MixedCase{"KeywordAndList", "ordered\r\n2 4\r\n", {}, "UOUO", ""},
        MixedCase{
            "LinesBeforeTheKeyword", "notes\r\n\r\nordered\r\n4\r\n\r\n2\r\n", {}, "UOUO", ""},
        MixedCase{"NumbersOnTheKeywordLineIgnored", "ordered 1 3\r\n2\r\n", {}, "UOUU", ""},
        MixedCase{"KeywordThenMoreLetters", "orderedness\r\n1\r\n", {}, "OUUU", ""},
        MixedCase{"KeywordOnTheLastLine", "ordered", {}, "UUUU", ""},
        MixedCase{"KeywordLineEndsTheFile", "ordered\r\n", {}, "UUUU", ""},
        MixedCase{"ListedTwice", "ordered\r\n3 3\r\n", {}, "UUOU", ""},
        MixedCase{"OutOfRangeIgnored", "ordered\r\n0 5 700 -1 3\r\n", {}, "UUOU", ""},
        MixedCase{"CapitalKeyword", "ORDERED\r\n2 4\r\n", {""}, "UUUU", kNoKeyword},
        MixedCase{"KeywordNotInTheFirstColumn", " ordered\r\n2 4\r\n", {""}, "UUUU", kNoKeyword},
        MixedCase{"NothingAfterTheRows", "", {""}, "UUUU", kNoKeyword},
        MixedCase{"RunOfLetters", "ordered\r\n1 abc 3\r\n", {"x"}, "OUOU", kNoCodeAnsweredX},
        MixedCase{"TwoBadRuns",
                  "ordered\r\n1x\r\n2 4y 4\r\n",
                  {"", ""},
                  "UOUO",
                  std::string(kNoCode) + kNoCode}),
    CaseName());

// The two waits are at different places: the first file lacks the keyword, the second has a bad
// run in its list. The "3" uses up the typed input, so either wait finds its end.
TEST_F(ReaderTest, InputEndedAtAWaitAbandonsTheReading) {
  EXPECT_FALSE(read("1 4\r\nA 0120\r\nORDERED\r\n", {"3"})->matrixRead);
  EXPECT_FALSE(read("1 4\r\nA 0120\r\nordered\r\nabc\r\n", {"3"})->matrixRead);
}

struct CountsCase {
  std::string bytes;
  // What readCounts returns. False means that a count could not be read as a number; a number that
  // is merely out of range still gives true and is stored as 0.
  bool read;
  int taxa;
  int characters;
};

class CountsTest : public ReaderTest, public ::testing::WithParamInterface<CountsCase> {};

TEST_P(CountsTest, ReadsTwoWholeNumbersWithoutWrapping) {
  const CountsCase& c = GetParam();
  Reading reading({});
  ASSERT_TRUE(reading.context.dataFile.open(folder_.write(c.bytes)));
  EXPECT_EQ(readCounts(reading.context), c.read);
  EXPECT_EQ(reading.context.taxonCount, c.taxa);
  EXPECT_EQ(reading.context.characterCount, c.characters);
}

// Sixteen-bit arithmetic would turn 65541 into 5 and 65536 into 0; here both are taken as 0. The
// larger 1099511627776, which is 2 to the power 40, fails outright, and so does a run of 34
// digits, even though its value is just 2. After a bad first count the second is still read, as in
// "x 4", and an empty file gives 0 and 0 without failing.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountsTest,
    ::testing::Values(CountsCase{"3 4 title\r\n", true, 3, 4},
                      CountsCase{"3\r\n\r\n 4", true, 3, 4}, CountsCase{"", true, 0, 0},
                      CountsCase{" \r\n\t\r\n", true, 0, 0}, CountsCase{"x 4\r\n", false, 0, 4},
                      CountsCase{"3 y\r\n", false, 3, 0}, CountsCase{"65541 4", true, 0, 4},
                      CountsCase{"3 65536", true, 3, 0}, CountsCase{"-5 4", true, 0, 4},
                      CountsCase{"1099511627776 4", false, 0, 4},
                      CountsCase{std::string(10000, '7') + " 4", false, 0, 4},
                      CountsCase{std::string(32, '0') + "02 3", false, 0, 3}),
    BytesName());

struct CutCase {
  std::string bytes;
  // Number of the first taxon whose name or states the file does not complete, or 0 if there is
  // none.
  int incomplete;
};

class CutTest : public ReaderTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTest, NamesTheFirstTaxonCutShortAndReadsOnAlike) {
  const auto checked = read(GetParam().bytes);
  EXPECT_EQ(checked->incomplete, GetParam().incomplete);
  // The read-ahead leaves the file as it found it.
  const auto unchecked = read(GetParam().bytes, {}, false);
  EXPECT_EQ(checked->report(), unchecked->report());
  // Every file of this suite declares three taxa, so these rows can be asked for even where the
  // file ends before them.
  for (int taxon = 1; taxon <= 3; ++taxon) {
    EXPECT_EQ(checked->cells(taxon), unchecked->cells(taxon));
  }
}

// A missing line end after the last state does no harm. The byte 0x1A ends the file wherever it
// stands, so a row with it among its states or in its name is cut short even if more bytes follow.
// Its literal is split in two because the digits behind it would otherwise be read as part of the
// hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Files, CutTest,
    ::testing::Values(CutCase{"3 4\r\nA 0101\r\nB 0101\r\nC 0101\r\n", 0},
                      CutCase{"3 4\r\nA 0101\r\nB 0101\r\nC 0101", 0},
                      CutCase{"3 4 title\r\nA 0101\r\n\r\nB 01\r\n01\r\nC 0101 x\r\n", 0},
                      CutCase{"3 4\r\nA 0101\r\nB 01", 2}, CutCase{"3 4\r\nA 0101\r\nB 010", 2},
                      CutCase{"3 4\r\nA 0101\r\nB 01\x1A"
                              "01\r\nC 0101\r\n",
                              2},
                      CutCase{"3 4\r\nA 0101\r\nB\x1A 0101\r\nC 0101\r\n", 2},
                      CutCase{"3 4\r\nA 0101\r\nB 0101\r\n", 3},
                      CutCase{"3 4\r\nA 0101\r\nB 0101\r\nC", 3}, CutCase{"3 4\r\nA 01", 1},
                      CutCase{"3 4\r\n", 1}, CutCase{"3 4 title", 1}),
    BytesName());

// Reading goes on beyond the end and gets 0x1A for every character. Taxon 2 keeps its "01" and is
// filled up with it. For taxon 3 a single 0x1A makes up the whole name, as it also ends the name,
// and the four states follow in the same way.
TEST_F(ReaderTest, PastTheEndEveryCharacterIsCode26) {
  const auto r = read("3 4\r\nA 0101\r\nB 01");
  EXPECT_EQ(r->incomplete, 2);
  EXPECT_EQ(r->cells(2), "01\x1A\x1A");
  EXPECT_EQ(r->cells(3), "\x1A\x1A\x1A\x1A");
  EXPECT_EQ(r->report(), std::string(kHeader) +
                             "3 Taxa and 4 characters\r\n"
                             "\r\n"
                             "Terminal Taxa\r\n"
                             "          1 = A \r\n"
                             "          2 = B \r\n"
                             "          3 = \x1A\r\n"
                             "\r\n");
}

TEST_F(ReaderTest, FillsTheWholeStore) {
  std::string bytes = "99 600\r\n";
  for (int taxon = 1; taxon <= kLegacyTaxa; ++taxon) {
    bytes += 'T';
    bytes += std::to_string(taxon);
    bytes += ' ';
    for (int j = 1; j <= kLegacyCharacters; ++j) bytes += static_cast<char>('0' + (taxon + j) % 2);
    bytes += "\r\n";
  }
  // Three from the end is the last state of the last row, in front of CR LF. The pattern put a 1
  // there, as 99 + 600 is odd; the question mark sets this corner apart from its neighbour, where
  // 99 + 599 is even and gives 0.
  bytes.replace(bytes.size() - 3, 1, "?");
  const auto r = read(bytes);
  EXPECT_EQ(r->incomplete, 0);
  EXPECT_TRUE(r->matrixRead);
  EXPECT_EQ(r->context.matrix.symbol(kLegacyTaxa, kLegacyCharacters), '?');
  EXPECT_EQ(r->context.matrix.symbol(kLegacyTaxa, kLegacyCharacters - 1), '0');
  EXPECT_EQ(r->context.matrix.symbol(1, 1), '0');
  // Numbers are set right in eleven columns, so 99 has one blank fewer before it than a number of
  // one digit.
  EXPECT_NE(r->report().find("         99 = T99 \r\n\r\n"), std::string::npos);
}

// Only the outcome is checked: reading must come to its end with counts above the store, with no
// characters at all, and with counts that are themselves taken as 0. The missing rows are filled
// from beyond the end of the file, which holds no 2, so no question needs an answer.
TEST_F(ReaderTest, CountsBeyondTheStoreStayInsideIt) {
  EXPECT_TRUE(read("150 700\r\nA 0101\r\n")->matrixRead);
  EXPECT_TRUE(read("1 0\r\nA 0101\r\n")->matrixRead);
  EXPECT_TRUE(read("65541 65541\r\n")->matrixRead);
}

// Three places take the long text differently: the title is cut to 80 characters, the name is
// echoed whole, and what follows the last state of a row is skipped. The 2 in the first row raises
// the question, hence the typed answer.
TEST_F(ReaderTest, ReadsTenMegabyteLines) {
  const std::string title(10 * 1024 * 1024, 't');
  const std::string name(10 * 1024 * 1024, 'n');
  const auto r = read("2 3 " + title + "\r\n" + name + " 012\r\nB 1?1" + title + "\r\n", {"2"});
  EXPECT_EQ(r->incomplete, 0);
  EXPECT_TRUE(r->matrixRead);
  EXPECT_EQ(r->cells(1), "012");
  EXPECT_EQ(r->cells(2), "1?1");
  EXPECT_EQ(r->report(), std::string(kHeader) + "2 Taxa and 3 characters\r\n" + " " +
                             title.substr(0, 79) +
                             "\r\n\r\nTerminal Taxa\r\n          1 = " + name +
                             " \r\n          2 = B \r\n\r\n"
                             "All multistate characters are treated as unordered\r\n");
}

TEST_F(ReaderTest, DescribesTheTitleAndTheNamesAsWritten) {
  const auto r = read("3 4 Lizards\r\nAlpha 0 1 ? 1\r\nBeta\t0011\r\nGamma\r\n1 3 0 0\r\n");
  const MatrixDescription& d = r->context.description;
  EXPECT_EQ(d.format, DataFormat::Legacy);
  EXPECT_EQ(d.title, " Lizards");
  // Names are kept here without the blank, tab or line end that closed them, unlike their echo in
  // the report. The title does keep its leading blank.
  EXPECT_EQ(d.taxonNames, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(d.alphabet, "012345");
  EXPECT_TRUE(d.cellSets.empty());
  EXPECT_EQ(read("1 1\r\nA 0\r\n")->context.description.title, "");
}

struct DeclaredCase {
  const char* name;
  std::string tail;
  // Tells a keyword with an empty list, which declares all characters unordered, from a file
  // without the keyword, for which the list of types stays empty.
  bool declares;
  std::string types;
};

class DeclaredTest : public ReaderTest, public ::testing::WithParamInterface<DeclaredCase> {};

// The declared ordering is known before the matrix is read, whatever the answer will be.
TEST_P(DeclaredTest, TakesTheOrderedLineAheadOfTheQuestion) {
  const DeclaredCase& c = GetParam();
  Reading reading({});
  AnalysisContext& context = reading.context;
  ASSERT_TRUE(context.dataFile.open(folder_.write("1 4\r\nA 0110\r\n" + c.tail)));
  ASSERT_TRUE(readCounts(context));
  // readMatrix is not called in this test: the look ahead over the rows is what fills in the
  // declaration, so this call must come before the description is examined.
  ASSERT_EQ(firstIncompleteTaxon(context), 0);
  EXPECT_EQ(context.description.declaresOrdering, c.declares);
  std::string shown;
  for (const CharacterType type : context.description.declaredTypes) {
    shown += type == CharacterType::Ordered ? 'O' : 'U';
  }
  EXPECT_EQ(shown, c.types);
}

// The same rules hold as for the list read under mixed treatment, but without messages or waits.
// In "1 abc 9 3" the letters and the 9, which is beyond the four characters, are passed over,
// leaving OUOU.
INSTANTIATE_TEST_SUITE_P(
    OrderedLines, DeclaredTest,
    ::testing::Values(DeclaredCase{"KeywordAndList", "ordered\r\n2 4\r\n", true, "UOUO"},
                      DeclaredCase{"NumbersOnTheKeywordLineIgnored", "x\r\nordered 1\r\n3\r\n",
                                   true, "UUOU"},
                      DeclaredCase{"BadRunsPassedOver", "ordered\r\n1 abc 9 3\r\n", true, "OUOU"},
                      DeclaredCase{"KeywordWithoutList", "ordered", true, "UUUU"},
                      DeclaredCase{"CapitalKeyword", "ORDERED\r\n2\r\n", false, ""},
                      DeclaredCase{"NothingAfterTheRows", "", false, ""}),
    CaseName());

// Two taxa are promised and one is there, so "ordered" is taken as the name of taxon 2 and "1" as
// its first state. The word must not count as the keyword when it stands where a row is due.
TEST_F(ReaderTest, AFileCutShortDeclaresNothing) {
  Reading reading({});
  AnalysisContext& context = reading.context;
  ASSERT_TRUE(context.dataFile.open(folder_.write("2 4\r\nA 0110\r\nordered\r\n1\r\n")));
  ASSERT_TRUE(readCounts(context));
  EXPECT_EQ(firstIncompleteTaxon(context), 2);
  EXPECT_FALSE(context.description.declaresOrdering);
}

struct HeldCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> typed;
  bool gapsAsMissing;
  // Whether the look ahead is expected to keep the rows. Cases leave it out unless the rows are
  // too large to hold.
  bool held = true;
};

class HeldRowsTest : public ReaderTest, public ::testing::WithParamInterface<HeldCase> {};

// The rows the look ahead holds give what reading them from the file gives: the report, with
// what it held at each question, the cells, the names and the title.
TEST_P(HeldRowsTest, ReadAsTheFileIs) {
  const HeldCase& c = GetParam();
  const auto readWith = [&](bool checkRows) {
    auto reading = std::make_unique<Reading>(c.typed);
    AnalysisContext& context = reading->context;
    context.dataFileName = "taxa.dat";
    // Set before the look ahead, so that rows taken in early and rows read later from the file are
    // treated under the same option.
    context.readOptions.gapsAsMissing = c.gapsAsMissing;
    EXPECT_TRUE(context.dataFile.open(folder_.write(c.bytes)));
    EXPECT_TRUE(readCounts(context));
    if (checkRows) {
      EXPECT_EQ(firstIncompleteTaxon(context), 0);
      // Without this check the comparison below could pass while both readings came from the file.
      EXPECT_EQ(context.description.legacyRows.held, c.held);
    }
    context.reportFile.openInMemory();
    reading->console.watch(context.reportFile);
    DialogueQuestions questions(context);
    reading->matrixRead = readMatrix(context, questions);
    return reading;
  };
  const auto held = readWith(true);
  const auto fromFile = readWith(false);
  EXPECT_TRUE(held->matrixRead);
  EXPECT_EQ(held->report(), fromFile->report());
  // Held rows are known before the question is put, yet the question must still come at the same
  // point of the report as when the rows are read one after another.
  EXPECT_EQ(held->console.reportAtReads(), fromFile->console.reportAtReads());
  EXPECT_EQ(held->console.transcript(), fromFile->console.transcript());
  for (int taxon = 1; taxon <= held->context.taxonCount; ++taxon) {
    EXPECT_EQ(held->cells(taxon), fromFile->cells(taxon)) << "taxon " << taxon;
  }
  EXPECT_EQ(held->types(), fromFile->types());
  EXPECT_EQ(held->context.description.taxonNames, fromFile->context.description.taxonNames);
  EXPECT_EQ(held->context.description.title, fromFile->context.description.title);
}

// The mixed case needs the reading to go on in the file right behind the held rows, or the ordered
// line would be missed. The name of 70000 characters is too long to hold, so the rows are read
// from the file after all and must give the same result.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HeldRowsTest,
    ::testing::Values(
        HeldCase{"BlanksTabsAndWrappedRows",
                 "3 6 title\r\nA 0 1\t?\r\n\r\n  1 0 1\r\nB\t010101\r\nC 01\r\n0101 \r\n",
                 {},
                 false},
        HeldCase{"NamesAtTheLineEnd", "2 2\nAlpha\n01\nBeta\n10\n", {}, false},
        HeldCase{"QuestionAtTheThirdTaxon", "3 3\rA 010\rB 0?1\rC 1-2\r", {"1"}, false},
        HeldCase{"GapsAsMissing", "2 3\r\nA 0-1\r\nB --2\r\n", {"2"}, true},
        HeldCase{"MixedGoesOnToTheOrderedLine",
                 "2 3\r\nA 012\r\nB 210 \r\nordered\r\n1 3\r\n",
                 {"3"},
                 false},
        HeldCase{"NameTooLongToKeep",
                 "2 2\r\n" + std::string(70000, 'n') + " 01\r\nB 10\r\n",
                 {},
                 false,
                 false}),
    CaseName());

// Answers the reader's questions without a console, as the command line does.
class FixedQuestions final : public ReaderQuestions {
 public:
  std::optional<MultistateTreatment> askMultistateTreatment() override {
    ++asked;
    return MultistateTreatment::Mixed;
  }
  // True tells the reader that Enter came and it may go on; an end of input at this point would
  // make it abandon the reading.
  bool waitForEnter() override {
    ++waited;
    return true;
  }
  int asked = 0;
  int waited = 0;
};

TEST_F(ReaderTest, PutsItsQuestionsToWhatItIsHanded) {
  Reading reading({});
  AnalysisContext& context = reading.context;
  ASSERT_TRUE(context.dataFile.open(folder_.write("2 3\r\nA 012\r\nB 210\r\nORDERED\r\n")));
  ASSERT_TRUE(readCounts(context));
  context.reportFile.openInMemory();
  FixedQuestions questions;
  EXPECT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(questions.asked, 1);
  EXPECT_EQ(questions.waited, 1);
  EXPECT_EQ(context.treatment, MultistateTreatment::Mixed);
  // The message is written to the console by the reader itself, while the question and the wait go
  // to the object it was handed. So the transcript shows neither the question nor the echo of an
  // answer.
  EXPECT_EQ(reading.console.transcript(),
            "Input file error - ordered command expected\nPress Control-Break to abort\n");
}

struct WarningCase {
  const char* name;
  std::string bytes;
  int incomplete;
  // Number of the taxon named in the warning about a short row, or 0 without one. It is separate
  // from the incomplete taxon: a short row takes its missing states from the next line, so the
  // shortage may show only in a later taxon, or not at all if the file has rows to spare.
  int shortTaxon;
  std::vector<std::string> warnings;
};

class WarningTest : public ReaderTest, public ::testing::WithParamInterface<WarningCase> {};

// The warnings leave the reading as it was: the same report and cells as without the look.
TEST_P(WarningTest, WarnsOfRowsThatLookShortOrLong) {
  const WarningCase& c = GetParam();
  Reading reading({});
  AnalysisContext& context = reading.context;
  ASSERT_TRUE(context.dataFile.open(folder_.write(c.bytes)));
  ASSERT_TRUE(readCounts(context));
  const RowScan scan = scanRows(context);
  EXPECT_EQ(scan.incompleteTaxon, c.incomplete);
  EXPECT_EQ(scan.shortTaxon, c.shortTaxon);
  EXPECT_EQ(scan.warnings, c.warnings);
  const auto checked = read(c.bytes);
  const auto unchecked = read(c.bytes, {}, false);
  EXPECT_EQ(checked->report(), unchecked->report());
  EXPECT_EQ(checked->cells(1), unchecked->cells(1));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WarningTest,
    ::testing::Values(
        WarningCase{"NoneForWrappedStates", "2 4\r\nAlpha 01\r\n?1\r\nBeta\r\n0101\r\n", 0, 0, {}},
        WarningCase{"ShortRowRunsOntoAName",
                    "3 4\r\nAlpha 0101\r\nBeta 011\r\nGamma 1100\r\nDelta 0000\r\n",
                    0,
                    2,
                    {"Warning: taxon 2 may be short of states; its row goes on at line 4 with "
                     "'Gamma'"}},
        WarningCase{"OneLetterIsNoWord", "2 4\r\nAlpha 011\r\nG\r\nB 1100\r\n", 0, 0, {}},
        WarningCase{"IndentedLineIsNoName",
                    "3 4\r\nAlpha 011\r\n Gamma 1100\r\nDelta 0000\r\nEps 0000\r\n",
                    0,
                    0,
                    {}},
        WarningCase{"LongRow",
                    "2 4 title\r\nAlpha 0101 1\r\nBeta 0011 x\r\n",
                    0,
                    0,
                    {"Warning: taxon 1 may have more than 4 states; its row goes on at line 2 "
                     "with '1'"}},
        WarningCase{"OneOfEachKind",
                    "4 2\r\nA 0\r\nBx 1\r\nC 0?1\r\nD 11 ?\r\nE 00\r\n",
                    0,
                    1,
                    {"Warning: taxon 1 may be short of states; its row goes on at line 3 with "
                     "'Bx'",
                     "Warning: taxon 2 may have more than 2 states; its row goes on at line 4 "
                     "with '1'"}},
        WarningCase{"FileEndsAfterAShortRow",
                    "3 4\r\nAlpha 0101\r\nBeta 011\r\nGamma 1100\r\n",
                    3,
                    2,
                    {"Warning: taxon 2 may be short of states; its row goes on at line 4 with "
                     "'Gamma'"}}),
    CaseName());

}  // namespace
}  // namespace qelta
