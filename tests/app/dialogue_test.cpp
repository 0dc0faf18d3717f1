// The console dialogue: every question, its re-asks and messages, and end of input at each.
#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data_file_check.h"
#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/scripted_console.h"
#include "support/unprivileged.h"

namespace qelta {
namespace {

using testing::FixedClock;
using testing::ScriptedConsole;

// The text opens with a line end because the cursor still stands behind the unanswered question.
// The tests can therefore append it straight to the question's own text.
constexpr const char* kInputEnded =
    "\nInput ended before the question was answered - run abandoned\n";

// The fixture gives each test a temporary folder as its working folder, so the bare file names in
// the scripts, write() and std::filesystem all mean the same files. A test scripts the user's
// lines, runs one dialogue function and compares what the console recorded.
class DialogueTest : public testing::InTempDir {
 protected:
  // Builds a new console holding the scripted lines and a new context on top of it. A second call
  // replaces both, so a reference from an earlier call must not be used afterwards, and the
  // transcript starts again. When the lines run out, the next question meets the end of input;
  // that is how a test stops a question that would otherwise be asked for ever.
  AnalysisContext& context(std::vector<std::string> lines) {
    console_ = std::make_unique<ScriptedConsole>(std::move(lines));
    context_ = std::make_unique<AnalysisContext>(*console_, clock_);
    return *context_;
  }
  // Shows the console of the latest context() call only. A test that calls context() several times
  // has to check each transcript before the next call.
  std::string transcript() const { return console_->transcript(); }

  // The clock, the console and the context stand in this order because the context is built on the
  // other two. Members are destroyed in reverse, so the context goes first.
  FixedClock clock_;
  std::unique_ptr<ScriptedConsole> console_;
  std::unique_ptr<AnalysisContext> context_;
};

TEST_F(DialogueTest, BannerFillsThirteenLines) {
  // With no lines scripted, the banner has to finish without an answer from the user.
  showBanner(context({}));
  const std::string rule = "       ?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=? \n";
  EXPECT_EQ(transcript(), "[screen]\n" + rule +
                              "\n         QELTA3 : SAFE TAXONOMIC REDUCTION \n\n" + rule +
                              "\n\n"
                              "         Safe Taxonomic Reduction and missing-entry analysis\n"
                              "         of cladistic data matrices\n"
                              "         Help: README.md, qelta3(1); the break key is Control-C\n"
                              "\n\n");
}

// Two kinds of refusal differ in the transcript. A name that cannot be opened gets its message as
// a new prompt, while wrong contents get an error line and the Control-Break hint without one.
// Both are followed by the question again.
TEST_F(DialogueTest, DataFileIsAskedForUntilItOpensAndItsCountsRead) {
  write("bad.txt", "x 3\r\n");
  write("good.txt", "2 3\r\nA 010\r\nB 011\r\n");
  AnalysisContext& c = context({"nosuch.txt", "bad.txt", "good.txt"});
  ASSERT_TRUE(openDataFile(c));
  EXPECT_EQ(transcript(),
            "[prompt]Enter Input File Name: nosuch.txt\n"
            "[prompt]File nosuch.txt does not exist, try again\n"
            "Enter Input File Name: bad.txt\n"
            "Error in Input file bad.txt - numbers of taxa and characters expected\n"
            "Press Control-Break to abort or\n"
            "Enter Input File Name: good.txt\n");
  EXPECT_EQ(c.dataFileName, "good.txt");
  EXPECT_EQ(c.taxonCount, 2);
  EXPECT_EQ(c.characterCount, 3);
  // The file is still open on return, so later reads use the file that was checked even if its
  // name changes.
  EXPECT_TRUE(c.dataFile.isOpen());
}

// Files without any number get this message too, not the one for unreadable numbers. 65536 and
// 65541 would become 0 and 5 if cut to 16 bits, so the second would pass as a good count. In 16385
// by 16384 each count is allowed, but the product of 268451840 is 16384 cells over the limit.
TEST_F(DialogueTest, CountsOutsideTheLimitsAreRefused) {
  const char* const files[] = {
      "",
      "  \r\n \r\n",
      "0 0\r\n",
      "0 5\r\nA 00000\r\n",
      "65536 5\r\n",
      "5 65536\r\n",
      "16385 16384\r\n",
      "70000 5\r\n",
      "65541 5\r\n",
      "-3 5\r\n",
      "1 -1\r\n",
      "\x01\x02\x03\r\n",  // control characters separate numbers like blanks
  };
  // Each file gets a context of its own with one scripted name. The refusal asks again, the input
  // ends there, and openDataFile returns false instead of looping.
  for (const char* contents : files) {
    write("data.txt", contents);
    AnalysisContext& c = context({"data.txt"});
    EXPECT_FALSE(openDataFile(c)) << contents;
    EXPECT_EQ(transcript(),
              std::string("[prompt]Enter Input File Name: data.txt\n"
                          "Error in Input file data.txt - 1 to 65535 taxa and 1 to 65535 "
                          "characters, at most 268435456 cells, expected\n"
                          "Press Control-Break to abort or\n"
                          "Enter Input File Name: ") +
                  kInputEnded)
        << contents;
    // A refusal must leave nothing behind: the file is closed and the matrix has no taxa, so the
    // next name starts from a clean state.
    EXPECT_FALSE(c.dataFile.isOpen());
    EXPECT_EQ(c.matrix.taxonCount(), 0) << contents;
  }
}

// 1099511627776 is 2 to the 40th, and its low 32 bits are all zero. It is refused as no number at
// all, whereas 70000 is read and then found outside the limits. In "2 5x" the letter directly
// after the digit spoils the second count.
TEST_F(DialogueTest, CountsThatAreNotWholeNumbersAreRefused) {
  const char* const files[] = {"1099511627776 5\r\n", "2 5x\r\n", "abc\r\n", "\xff\xfe 3\r\n"};
  for (const char* contents : files) {
    write("data.txt", contents);
    AnalysisContext& c = context({"data.txt"});
    EXPECT_FALSE(openDataFile(c)) << contents;
    EXPECT_NE(transcript().find("Error in Input file data.txt - numbers of taxa and characters "
                                "expected\nPress Control-Break to abort or\n"),
              std::string::npos)
        << contents;
  }
}

// Three taxa of four states are promised, but the second row stops after two states. The message
// counts taxa from 1, and the refusal comes while the name is being asked for, so the rows are
// checked there as well as the counts.
TEST_F(DialogueTest, FileCutShortIsRefusedNamingTheTaxon) {
  write("cut.txt", "3 4\r\nA 0101\r\nB 01");
  AnalysisContext& c = context({"cut.txt"});
  EXPECT_FALSE(openDataFile(c));
  EXPECT_EQ(transcript(), std::string("[prompt]Enter Input File Name: cut.txt\n"
                                      "Error in Input file cut.txt - the file ends before the "
                                      "states of taxon 2\n"
                                      "Press Control-Break to abort or\n"
                                      "Enter Input File Name: ") +
                              kInputEnded);
}

// The data name has 63 characters, and both names must reach the context and the screen uncut. The
// blank typed after the report name is kept as part of it, not trimmed.
TEST_F(DialogueTest, NamesOfAnyLengthAreUsedWhole) {
  std::filesystem::create_directories("matrices/of/a/rather/deep/folder");
  const std::string data = "matrices/of/a/rather/deep/folder/Smith2004-with-corrections.nex";
  const std::string report = "a_rather_long_report_name_for_the_bracket_study.txt";
  write(data, "1 1\r\nA 0\r\n");
  AnalysisContext& c = context({data, report + " "});
  ASSERT_TRUE(openDataFile(c));
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(c.dataFileName, data);
  EXPECT_EQ(c.reportFileName, report + " ");
  EXPECT_EQ(transcript(), "[prompt]Enter Input File Name: " + data +
                              "\n[prompt]Enter OUTPUT file name: " + report + " \n");
}

// The two names fail at different stages. With 4096 characters the dialogue itself refuses the
// name. With 4095 it passes that check, but as a single path component it is far too long for the
// file system, whose reason appears in brackets.
TEST_F(DialogueTest, ANameLongerThanAnyPathIsAskedForAgain) {
  const std::string longest(4095, 'n');
  AnalysisContext& c = context({longest + "x", longest});
  EXPECT_FALSE(openDataFile(c));
  EXPECT_EQ(transcript(),
            "[prompt]Enter Input File Name: " + longest +
                "x\n[prompt]File name longer than 4095 characters, try again\n"
                "Enter Input File Name: " +
                longest + "\n[prompt]File " + longest +
                " cannot be read (its name is too long), try again\nEnter Input File Name: " +
                kInputEnded);
}

TEST_F(DialogueTest, AWarningOnTheScreenIsWrappedOntoItsTwoRows) {
  const std::string rest = "'" + std::string(40, '1') + "'";
  const std::string first =
      "Warning: taxon 1 may have more than 3 states; its row goes on at line 2 with";
  const struct {
    const char* what;
    std::string data;
    std::string row12;
    std::string row13;
  } cases[] = {
      {"one long warning, whole", "2 3\r\nA 010" + std::string(44, '1') + "\r\nB 011\r\n", first,
       rest},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    write("data.txt", test.data);
    AnalysisContext& c = context({"data.txt"});
    // This has to follow context(), which makes a new console, and precede openDataFile, which
    // writes the warning.
    console_->setTerminalFace(true);
    ASSERT_TRUE(openDataFile(c));
    EXPECT_EQ(console_->screen().rowText(12), test.row12);
    EXPECT_EQ(console_->screen().rowText(13), test.row13);
  }
}

// Permission bits do not stop root, so the dialogue runs as an ordinary user; otherwise the file
// would open when the tests run as root.
TEST_F(DialogueTest, AFileThatMayNotBeReadSaysSo) {
  write("locked.txt", "1 1\r\nA 0\r\n");
  std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
  EXPECT_TRUE(testing::asOrdinaryUser([&] {
    AnalysisContext& c = context({"locked.txt"});
    return !openDataFile(c) &&
           transcript() == std::string(
                               "[prompt]Enter Input File Name: locked.txt\n"
                               "[prompt]File locked.txt cannot be read (permission "
                               "denied), try again\n"
                               "Enter Input File Name: ") +
                               kInputEnded;
  }));
}

// An empty name is treated as any other name, which is why its message has two blanks after
// "File".
TEST_F(DialogueTest, FolderAndEmptyNameCannotBeOpened) {
  std::filesystem::create_directory("folder");
  AnalysisContext& c = context({"folder", ""});
  EXPECT_FALSE(openDataFile(c));
  EXPECT_EQ(transcript(), std::string("[prompt]Enter Input File Name: folder\n"
                                      "[prompt]File folder is not a regular file, try again\n"
                                      "Enter Input File Name: \n"
                                      "[prompt]File  does not exist, try again\n"
                                      "Enter Input File Name: ") +
                              kInputEnded);
}

// On Linux /proc/self/mem opens as a regular file, but reading from its start fails because
// nothing is mapped at address 0. This reaches the read failure after a successful open.
TEST_F(DialogueTest, DataFileThatCannotBeReadIsAskedForAgain) {
  write("good.txt", "2 3\r\nA 010\r\nB 011\r\n");
  AnalysisContext& c = context({"/proc/self/mem", "good.txt"});
  ASSERT_TRUE(openDataFile(c));
  EXPECT_EQ(transcript(),
            "[prompt]Enter Input File Name: /proc/self/mem\n"
            "[prompt]File /proc/self/mem cannot be read, try again\n"
            "Enter Input File Name: good.txt\n");
  // The failure of the first file must not stick to the context once a good file has been opened.
  EXPECT_EQ(dataFileReadFailure(c), "");
}

TEST_F(DialogueTest, NewReportFileIsCreated) {
  AnalysisContext& c = context({"report.txt"});
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(transcript(), "[prompt]Enter OUTPUT file name: report.txt\n");
  EXPECT_EQ(c.reportFileName, "report.txt");
  EXPECT_TRUE(c.reportFile.isOpen());
  // The report's name stays free until close() puts the finished file there. A run that stops
  // earlier leaves nothing under that name.
  EXPECT_FALSE(std::filesystem::exists("report.txt"));
  ASSERT_TRUE(c.reportFile.close());
  EXPECT_TRUE(std::filesystem::exists("report.txt"));
}

// In the dialogue a dash has no special meaning; it is an ordinary name in the working folder.
TEST_F(DialogueTest, ADashIsAReportFileNamedSo) {
  AnalysisContext& c = context({"-"});
  ASSERT_TRUE(createReportFile(c));
  c.reportFile.text("whole").endLine();
  ASSERT_TRUE(c.reportFile.close());
  EXPECT_EQ(c.reportFileName, "-");
  EXPECT_EQ(read("-"), "whole\r\n");
}

// Only the first letter counts, and only in lower case: "yes please" agrees, while "Y" leads back
// to the name question.
TEST_F(DialogueTest, ExistingReportIsReplacedOnlyOnLowerCaseYes) {
  write("report.txt", "old");
  AnalysisContext& c = context({"report.txt", "Y", "report.txt", "yes please"});
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(transcript(),
            "[prompt]Enter OUTPUT file name: report.txt\n"
            "[prompt]File report.txt already exists. Overwrite? Y\n"
            "[prompt]Enter OUTPUT file name: report.txt\n"
            "[prompt]File report.txt already exists. Overwrite? yes please\n");
  ASSERT_TRUE(c.reportFile.close());
  // Nothing was written before close(), so the old text gives way to an empty file.
  EXPECT_EQ(read("report.txt"), "");
}

// The question must not depend on being able to read the old report. After "n" the name is asked
// for again, the input ends, and createReportFile returns false.
TEST_F(DialogueTest, UnreadableExistingReportStillGetsTheQuestion) {
  write("locked.txt", "keep me");
  std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
  EXPECT_TRUE(testing::asOrdinaryUser([&] {
    AnalysisContext& c = context({"locked.txt", "n"});
    return !createReportFile(c) &&
           transcript().find("File locked.txt already exists. Overwrite? n\n") != std::string::npos;
  }));
  // The permissions are given back so that the test can read the file and see that it was kept.
  std::filesystem::permissions("locked.txt", std::filesystem::perms::owner_all);
  EXPECT_EQ(read("locked.txt"), "keep me");
}

TEST_F(DialogueTest, AReportInAFolderThatMayNotBeWrittenSaysSo) {
  namespace fs = std::filesystem;
  fs::create_directory("ro");
  // The folder can be listed and entered but not written to. The bits for others matter because
  // the ordinary user need not own the folder.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_TRUE(testing::asOrdinaryUser([&] {
    // The empty name after it is refused for no permission.
    AnalysisContext& c = context({"ro/report.txt", ""});
    return !createReportFile(c) &&
           transcript() == std::string(
                               "[prompt]Enter OUTPUT file name: ro/report.txt\n"
                               "[prompt]File ro/report.txt cannot be created "
                               "(permission denied), try again\n"
                               "Enter OUTPUT file name: \n"
                               "[prompt]File  cannot be created, try again\n"
                               "Enter OUTPUT file name: ") +
                               kInputEnded;
  }));
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_FALSE(fs::exists("ro/report.txt"));
}

// The report is compared with the data file by what the name leads to, not by its spelling. The
// folder "sub" must exist, or the second spelling would not resolve.
TEST_F(DialogueTest, ReportCannotBeTheDataFile) {
  write("data.txt", "1 1\r\nA 0\r\n");
  std::filesystem::create_directory("sub");
  AnalysisContext& c = context({"data.txt", "data.txt", "./sub/../data.txt", "report.txt"});
  ASSERT_TRUE(openDataFile(c));
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(c.console.redrawsInPlace(), false);
  EXPECT_EQ(console_->dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: data.txt\n"
            "[prompt]File data.txt is the input file, try again\n"
            "Enter OUTPUT file name: ./sub/../data.txt\n"
            "[prompt]File ./sub/../data.txt is the input file, try again\n"
            "Enter OUTPUT file name: report.txt\n");
  EXPECT_EQ(read("data.txt"), "1 1\r\nA 0\r\n");
}

// A link is followed to find out whether it leads to the data file, but not when the report is
// written. The dangling link counts as an existing file and gets the overwrite question; close()
// then replaces the link itself, so nowhere.txt is never created.
TEST_F(DialogueTest, LinksAtTheReportNameAreAskedAboutAndReplacedNotFollowed) {
  write("data.txt", "1 1\r\nA 0\r\n");
  std::filesystem::create_symlink("data.txt", "to-data.txt");
  std::filesystem::create_symlink("nowhere.txt", "dangling.txt");
  AnalysisContext& c = context({"data.txt", "to-data.txt", "dangling.txt", "y"});
  ASSERT_TRUE(openDataFile(c));
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(console_->dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: to-data.txt\n"
            "[prompt]File to-data.txt is the input file, try again\n"
            "Enter OUTPUT file name: dangling.txt\n"
            "[prompt]File dangling.txt already exists. Overwrite? y\n");
  c.reportFile.text("report").endLine();
  ASSERT_TRUE(c.reportFile.close());
  EXPECT_EQ(read("dangling.txt"), "report\r\n");
  EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
  EXPECT_EQ(read("data.txt"), "1 1\r\nA 0\r\n");
}

// After the rename no file is called data.txt, so comparing names would let moved.txt through. The
// check has to recognise the open file itself.
TEST_F(DialogueTest, TheOpenDataFileIsRefusedAsReportUnderItsNewName) {
  write("data.txt", "1 1\r\nA 0\r\n");
  AnalysisContext& c = context({"data.txt", "moved.txt", "report.txt"});
  ASSERT_TRUE(openDataFile(c));
  std::filesystem::rename("data.txt", "moved.txt");
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(console_->dialogue(),
            "[prompt]Enter Input File Name: data.txt\n"
            "[prompt]Enter OUTPUT file name: moved.txt\n"
            "[prompt]File moved.txt is the input file, try again\n"
            "Enter OUTPUT file name: report.txt\n");
}

// A missing folder is refused without a reason in brackets, unlike a missing permission.
TEST_F(DialogueTest, ReportThatCannotBeCreatedIsAskedAgainBelowTheMessage) {
  AnalysisContext& c = context({"nosuch/report.txt", "", "report.txt"});
  ASSERT_TRUE(createReportFile(c));
  EXPECT_EQ(transcript(),
            "[prompt]Enter OUTPUT file name: nosuch/report.txt\n"
            "[prompt]File nosuch/report.txt cannot be created, try again\n"
            "Enter OUTPUT file name: \n"
            "[prompt]File  cannot be created, try again\n"
            "Enter OUTPUT file name: report.txt\n");
}

// A wrong answer repeats only the "Enter number:" line, not the list. Lines that are empty or hold
// only blanks and tabs are passed over in silence until one with text comes. 257 would become 1 if
// cut to a byte. The last line counts as 3, since leading blanks are skipped and text after a
// blank is ignored.
TEST_F(DialogueTest, MultistateAnswerIsAskedAgainWithoutMessage) {
  AnalysisContext& c = context({"0", "4", "257", "two", "", "   ", "\t", " \t ", "  3 and more"});
  EXPECT_EQ(askMultistateTreatment(c), MultistateTreatment::Mixed);
  EXPECT_EQ(transcript(),
            "[prompt]Specify treatment of multistate characters\n"
            "\n"
            "      1. all ordered\n"
            "      2. all unordered\n"
            "      3. mixed\n"
            "[answer]Enter number: 0\n"
            "[answer]Enter number: 4\n"
            "[answer]Enter number: 257\n"
            "[answer]Enter number: two\n"
            "[answer]Enter number: \n"
            "   \n"
            "\t\n"
            " \t \n"
            "  3 and more\n");
}

// A number may be 32 characters long, as with 31 zeros and a 1, but not 33. The 255 blanks before
// "12" would leave a valid "1" if the line were cut at 256 characters.
TEST_F(DialogueTest, MultistateAnswers) {
  const std::pair<std::string, MultistateTreatment> cases[] = {
      {"1", MultistateTreatment::AllOrdered},
      {"2", MultistateTreatment::AllUnordered},
      {"+3", MultistateTreatment::Mixed},
      {"02", MultistateTreatment::AllUnordered},
      {"\t1", MultistateTreatment::AllOrdered},
      {std::string(300, ' ') + "2", MultistateTreatment::AllUnordered},
      {std::string(1000, '\t') + "3 rest", MultistateTreatment::Mixed},
      {std::string(31, '0') + "1", MultistateTreatment::AllOrdered},
  };
  // The failure message gives the length of the answer, because long runs of blanks could not be
  // told apart in print.
  for (const auto& [typed, expected] : cases) {
    EXPECT_EQ(askMultistateTreatment(context({typed})), expected) << typed.size();
  }
  // None of these is 1, 2 or 3, so every one is asked again until input ends.
  EXPECT_EQ(askMultistateTreatment(
                context({"1x", "-1", std::string(255, ' ') + "12", std::string(32, '0') + "1"})),
            std::nullopt);
}

TEST_F(DialogueTest, RandomisationAnswerMustBeLowerCase) {
  AnalysisContext& c = context({"N", "", "yes"});
  ASSERT_TRUE(askRandomisationTest(c));
  EXPECT_EQ(c.randomisationAnswer, 'y');
  EXPECT_EQ(transcript(),
            "[prompt]Test for random distribution of missing entries? (y/n) N\n"
            "[prompt]You must enter (y)es or (n)o - use lower case\n"
            "Test for random distribution of missing entries? (y/n) \n"
            "[prompt]You must enter (y)es or (n)o - use lower case\n"
            "Test for random distribution of missing entries? (y/n) yes\n");
  // This call replaces the console and context behind c, so everything about c is checked before
  // it.
  AnalysisContext& d = context({"no"});
  ASSERT_TRUE(askRandomisationTest(d));
  EXPECT_EQ(d.randomisationAnswer, 'n');
}

TEST_F(DialogueTest, WaitForEnterTellsTheTerminalUserThatEnterGoesOn) {
  for (const bool terminalFace : {false, true}) {
    AnalysisContext& c = context({""});
    // The hint about Control-C and Enter appears only on a terminal. The empty line at the end of
    // both transcripts is the Enter key being echoed.
    console_->setTerminalFace(terminalFace);
    c.console.writeLine("Press Control-Break to abort");
    ASSERT_TRUE(waitForEnter(c));
    EXPECT_EQ(transcript(), terminalFace
                                ? "Press Control-Break to abort\n(Control-C; Enter goes on)\n\n"
                                : "Press Control-Break to abort\n\n");
  }
}

TEST_F(DialogueTest, FinishedRunSaysWhereTheReportWent) {
  AnalysisContext& c = context({});
  // The name is set directly and no such file exists: the closing message only repeats it, folder
  // and blank included.
  c.reportFileName = "results/run 7.txt";
  showRunFinished(c);
  EXPECT_EQ(transcript(), "\nQELTA RUN FINISHED\nReport written to results/run 7.txt\n");
}

TEST_F(DialogueTest, EndOfInputAbandonsEveryQuestion) {
  // The old report is there so that its name leads on to the overwrite question, where the single
  // scripted line leaves the input at its end.
  write("report.txt", "old");
  EXPECT_FALSE(openDataFile(context({})));
  EXPECT_EQ(transcript(), std::string("[prompt]Enter Input File Name: ") + kInputEnded);
  EXPECT_FALSE(createReportFile(context({})));
  EXPECT_FALSE(createReportFile(context({"report.txt"})));
  EXPECT_EQ(transcript(), std::string("[prompt]Enter OUTPUT file name: report.txt\n"
                                      "[prompt]File report.txt already exists. Overwrite? ") +
                              kInputEnded);
  // Both lines are used up by re-asking before the input ends, so the result is no treatment
  // rather than a default.
  EXPECT_EQ(askMultistateTreatment(context({"", "9"})), std::nullopt);
  EXPECT_FALSE(askRandomisationTest(context({"x"})));
  EXPECT_FALSE(waitForEnter(context({})));
  // Any line lets the run go on, not just an empty one; only the end of input gives false.
  EXPECT_TRUE(waitForEnter(context({"anything"})));
  EXPECT_EQ(read("report.txt"), "old");
}

}  // namespace
}  // namespace qelta
