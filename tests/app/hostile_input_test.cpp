// Whole runs against hostile data files and answers, in one table: each row names what it
// throws at the program and how the run must end: its exit status, the dialogue the user sees
// and, for a run that completes, the head of its report. No row may crash, hang or change a
// file that was there before the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

using namespace std::string_literals;
using testing::FixedClock;
using testing::ScriptedConsole;
namespace fs = std::filesystem;

// 10 * 1024 * 1024 is 10,485,760 bytes. The rows use it for a title, a taxon name, the rest of a
// matrix row and a typed answer, so the expected texts built from it are as large.
constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Closes each dialogue whose scripted answers run out. The leading line end finishes the line of
// the unanswered question; after a message that already ends its own line, such as kNoKeyword, it
// shows as an empty line.
const std::string kEnded = "\nInput ended before the question was answered - run abandoned\n";
// For counts that can be read but fall outside the range, and for files that hold no counts at
// all. The cell limit is 2^28: 65535 x 4096 is 268431360 cells and passes, while 16385 x 16384 is
// 268451840 and is refused although both counts are in range.
const std::string kLimits =
    "1 to 65535 taxa and 1 to 65535 characters, at most 268435456 cells, expected";
// For counts that cannot be read as whole numbers of 32 bits. 70000 still fits and gets kLimits,
// but 1099511627776 gets this message, and so does 4294967298, which must not wrap round to 2.
const std::string kNotNumbers = "numbers of taxa and characters expected";
// The bracketed tags are part of the text compared. After a wrong answer such as "9" only the
// [answer] line is expected again, not the whole menu; after a blank answer nothing is repeated.
const std::string kMenu =
    "[prompt]Specify treatment of multistate characters\n"
    "\n"
    "      1. all ordered\n"
    "      2. all unordered\n"
    "      3. mixed\n"
    "[answer]Enter number: ";
// Expected only in rows whose matrix holds a "?". When the file has a "2" as well, this question
// comes after the menu and after the list of ordered characters has been read.
const std::string kRandomQuestion =
    "[prompt]Test for random distribution of missing entries? (y/n) ";
// Ends at the line that names the report. The summary of deletions that follows it in a real
// dialogue is cut off by the test before comparing, so the last line end here must stay the one
// just before that summary.
std::string finished(const std::string& report) {
  return "\nQELTA RUN FINISHED\nReport written to " + report + "\n";
}
const std::string kFinished = finished("report.txt");
// After this message the run waits for Enter. A row that answers the wait adds "\n" to the
// expected text; a row that has no answer left adds kEnded instead.
const std::string kNoKeyword =
    "Input file error - ordered command expected\nPress Control-Break to abort\n";
// Waits for Enter in the same way as kNoKeyword, but for a word in the list that is not a
// character number, such as the "x" in "1 x". Numbers read before it still count.
const std::string kBadCode =
    "Input file error - Codes for multistate characters expected\nPress Control-Break to abort\n";

// Two taxa, three characters, neither a "2" nor a "?": a run asks for the two names only.
const std::string kPlain = "2 3\r\nA 010\r\nB 011\r\n";
// A "2" in taxon 1: the multistate question comes while it is read.
const std::string kMultistate = "2 3\r\nA 012\r\nB 010\r\n";
// The "?" stands in taxon 2 and there is no "2", so the run skips the menu and goes from the two
// names straight to the randomisation question.
const std::string kWithMissing = "2 3\r\nA 010\r\nB 0?1\r\n";
// Three taxa over five lines, with an empty line between two rows, a "2", a "?" and a list.
const std::string kLineEndsCrLf =
    "3 4 Line ends\r\nAlpha 0120\r\nBeta  01?0\r\n\r\nGamma\r\n0 1 1 1\r\nordered\r\n2\r\n";

// Makes the CR-only and LF-only forms of a CR LF text, so that the three rows differ in nothing
// but their line ends. With "\n" as lineEnd, "A\r\nB" becomes "A\nB"; a CR or LF standing alone is
// copied as it is.
std::string withLineEnds(std::string text, const std::string& lineEnd) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // At the last character compare() sees only the one character that is left, so it finds no
    // match and does not read past the end.
    if (text.compare(at, 2, "\r\n") == 0) {
      out += lineEnd;
      // Steps onto the LF of the pair; the loop's own step then passes it, so the LF is not copied
      // as well.
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

// A typed name is used whole.
std::string typedName(const std::string& typed) {
  return typed + "\n";
}
// Carries no [prompt] tag, because the caller decides: a first question gets the tag in front,
// while a question repeated after a message belongs to that message's prompt and has none.
std::string askData(const std::string& typed) {
  return "Enter Input File Name: " + typedName(typed);
}
std::string askReport(const std::string& typed) {
  return "Enter OUTPUT file name: " + typedName(typed);
}

// The dialogue of a data file that opens but is refused, then the end of input at the re-ask.
std::string dataRefused(const std::string& name, const std::string& why) {
  // The refusal itself has no [prompt] tag, unlike the "try again" messages for a missing or
  // irregular file. Its rows script a single answer, so the repeated question meets the end of
  // input and the status is the default, kExitAbandoned.
  return "[prompt]" + askData(name) + "Error in Input file " + name + " - " + why +
         "\nPress Control-Break to abort or\nEnter Input File Name: " + kEnded;
}
// The taxon is counted from 1 and is the first one whose states are incomplete, even if the cut
// falls in its name: "3 4\r\nA 0101\r\nBet" gives taxon 2.
std::string cutAt(int taxon) {
  return dataRefused("data.txt",
                     "the file ends before the states of taxon " + std::to_string(taxon));
}
// typed is the echo of the answer and name is what the message quotes. Both callers pass the same
// text, which is how the 41-character row shows that the name was not cut to the existing
// 40-character file.
std::string dataMissing(const std::string& typed, const std::string& name) {
  return "[prompt]" + askData(typed) + "[prompt]File " + name +
         " does not exist, try again\nEnter Input File Name: " + kEnded;
}
// Expected for a folder and for /dev/zero. The device never reaches an end when read, so it has to
// be refused by its kind and not by its contents.
std::string dataNotRegular(const std::string& name) {
  return "[prompt]" + askData(name) + "[prompt]File " + name +
         " is not a regular file, try again\nEnter Input File Name: " + kEnded;
}
// The opening of a run that reaches the report: both names accepted at once.
std::string named(const std::string& data = "data.txt", const std::string& report = "report.txt") {
  // Each part has its own [prompt] tag because both are first questions. Rows append what comes
  // next: the menu, the randomisation question, an overwrite question or the finish.
  return "[prompt]" + askData(data) + "[prompt]" + askReport(report);
}
// consoleLines is what appears between the answer "3" and the finish: a message with its Enter, or
// nothing when the list is read without complaint.
std::string mixedRun(const std::string& consoleLines) {
  return named() + kMenu + "3\n" + consoleLines + kFinished;
}
// A report that is refused once, then report.txt, on kPlain.
std::string reportRefusedOnce(const std::string& typed, const std::string& message) {
  // The second askReport() has no tag because it goes on from the refusal's prompt. message must
  // begin with a blank, as it is joined directly to the typed name.
  return "[prompt]" + askData("data.txt") + "[prompt]" + askReport(typed) + "[prompt]File " +
         typed + message + "\n" + askReport("report.txt") + kFinished;
}

// The date and time are those of the fixed clock, printed without leading zeros. A title, if the
// data has one, comes right after these two lines; without one the next text is the empty line
// that opens the taxon list.
std::string header(const std::string& dataName, int taxa, int characters) {
  return "QELTA3 : Safe Taxonomic Reduction for " + dataName + " 5/3/1996 9:7\r\n" +
         std::to_string(taxa) + " Taxa and " + std::to_string(characters) + " characters\r\n";
}
// The blank after A and B is expected: a name that ends at a blank in the data is listed with that
// blank, while one that ends at a line end, like Gamma in the line-end rows, is listed without it.
const std::string kTaxaAB = "\r\nTerminal Taxa\r\n          1 = A \r\n          2 = B \r\n\r\n";
std::string plainHead(const std::string& dataName = "data.txt") {
  return header(dataName, 2, 3) + kTaxaAB;
}
// The head for kMultistate once "3" has been answered. Rows add the Type line through reportHolds:
// characters named in the list show as O and the others as U, so the list "1 3" of three
// characters gives OUO.
std::string mixedHead() {
  return header("data.txt", 2, 3) + kTaxaAB +
         "Multistate characters are mixed ordered and unordered\r\n";
}

// One row of the table. The rows use designated initialisers, which must follow the order of
// declaration, so a new field has to be placed where the rows can name it in order. The defaults
// let a row give only what sets it apart.
struct HostileCase {
  std::string what = {};
  std::string data = {};  // written to dataName before the run
  // One entry for each question or wait, in the order they come. An empty string is a bare Enter,
  // and the end of the list is the end of input.
  std::vector<std::string> answers = {};
  // A row that leaves this out expects an abandoned run, and then its report fields are not looked
  // at. A row for a completed run has to set it.
  int status = kExitAbandoned;
  std::string dialogue = {};  // the transcript from the first prompt on
  // The name under which data is stored, which need not be the name typed in answers: one row
  // stores a 40-character name and types 41, and others reach the file through a link.
  std::string dataName = "data.txt";
  std::vector<std::pair<std::string, std::string>> files = {};  // more files, left intact too
  // Runs inside the row's folder after its files are written, so a hard link can be made to a data
  // file that already exists. It may be left empty.
  std::function<void()> prepare = {};
  // Set for a row that depends on folder permissions, which do not hold root back; the test skips
  // it when run as root.
  bool needsNonRoot = false;
  std::string reportName = "report.txt";
  std::string reportHead = {};   // a completed run: the report starts so
  std::string reportHolds = {};  // and holds this
  // Used only in completed rows. The same answers are given again with this data under the same
  // file name, so the header of both reports names the same file.
  std::string twin = {};         // data whose run must give the very same report
};

// Builds the whole table anew at each call. The rows hold their texts by value, and the vector
// copies them out of the initialiser list, so the 10 MB strings exist more than once while it is
// built.
std::vector<HostileCase> hostileCases() {
  // Builds "100 1" and then the rows T1 to T100, each with the single state 0. Its row looks for
  // both " 99. 0" and "100. 0", which pins the padding of row numbers to three places.
  std::string hundredTaxa = "100 1\r\n";
  for (int taxon = 1; taxon <= 100; ++taxon) {
    hundredTaxa.append("T").append(std::to_string(taxon)).append(" 0\r\n");
  }
  const std::string name39(39, 'a');
  const std::string name40(40, 'b');
  // Also gives the 39-character report name through substr(1) and the 41-character one by adding
  // "x", so the three lengths around 40 come from one string.
  const std::string report40(40, 'r');
  // Starts with a blank because it is joined directly to the counts "2 3"; without the blank the
  // second count would run on into letters. The report is expected to show the first 80
  // characters, which are the blank and 79 letters.
  const std::string longTitle = " " + std::string(kTenMegabytes, 'T');
  // Unlike the title, a taxon name is expected whole in the report, so that row's reportHead is
  // itself over 10 MB.
  const std::string longName(kTenMegabytes, 'N');
  // Far over the 4095 characters a file name may have. The message expected for it does not repeat
  // the name, though the echo of the answer does.
  const std::string tenMegabyteAnswer(kTenMegabytes, 'd');
  // This data has both a "2" and a "?", so both questions come. The three line-end rows share the
  // text, which shows that the line ends change nothing in the dialogue.
  const std::string lineEndsDialogue =
      named() + kMenu + "3\n" + kRandomQuestion + "n\n" + kFinished;
  // The title keeps the blank that stood between it and the counts. Gamma has its name on one line
  // and its states on the next, and has no blank after its name here.
  const std::string lineEndsHead =
      header("data.txt", 3, 4) +
      " Line ends\r\n\r\nTerminal Taxa\r\n          1 = Alpha \r\n          2 = Beta \r\n"
      "          3 = Gamma\r\n\r\nMultistate characters are mixed ordered and unordered\r\n";
  // "3" chooses mixed treatment. It fits rows whose list raises no message, and rows that are
  // meant to run out of input at the wait after a message.
  const std::vector<std::string> mixedAnswers = {"data.txt", "report.txt", "3"};
  // The added empty answer is the Enter that ends the wait after kNoKeyword or kBadCode, so that
  // the run can go on and complete.
  const std::vector<std::string> mixedAndEnter = {"data.txt", "report.txt", "3", ""};

  // The limits are tried from both sides. In the 700-character row reportHolds is the tail of the
  // one matrix row: lines of 150, 75 and 25 states, 250 of the 700, just before the rule.
  return {
      // Counts outside the limits.
      {.what = "empty file",
       .data = "",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "only blanks and line ends",
       .data = "  \t\r\n \r\n\r\n   ",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "counts 0 and 0",
       .data = "0 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "0 taxa",
       .data = "0 3\r\nA 010\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "0 characters",
       .data = "2 0\r\nA\r\nB\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "65,536 taxa",
       .data = "65536 1\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "65,536 characters",
       .data = "1 65536\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "100 taxa, past the old store",
       .data = hundredTaxa,
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named() + kFinished,
       .reportHead = header("data.txt", 100, 1),
       .reportHolds = "\r\n 99. 0\r\n100. 0\r\n------\r\nType:U\r\n"},
      {.what = "700 characters, past the old store",
       .data = "1 700\r\nA " + std::string(700, '0') + "\r\n",
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named() + kFinished,
       .reportHead = header("data.txt", 1, 700),
       .reportHolds = "\r\n     " + std::string(150, '0') + "\r\n     " + std::string(75, '0') +
                      "\r\n     " + std::string(25, '0') + "\r\n---"},
      {.what = "the counts at the limits, the file far shorter",
       .data = "65535 4096\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = cutAt(1)},
      {.what = "one cell more than 2^28",
       .data = "16385 16384\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "65,535 x 65,535 cells",
       .data = "65535 65535\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "70,000 taxa",
       .data = "70000 3\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "70,000 characters",
       .data = "1 70000\r\nA 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "negative taxa",
       .data = "-3 3\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "negative characters",
       .data = "2 -1\r\nA 0\r\nB 0\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},
      {.what = "only NUL bytes",
       .data = std::string(16, '\0'),
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kLimits)},

      // Counts that are not whole numbers of 32 bits.
      {.what = "2^40 taxa",
       .data = "1099511627776 3\r\nA 010\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "2^40 characters",
       .data = "2 1099511627776\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "2^32 + 2 taxa, not 2",
       .data = "4294967298 3\r\nA 010\r\nB 011\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "a 10,000-digit number",
       .data = "1" + std::string(9999, '7') + " 3\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "letters for the taxa",
       .data = "abc 3\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "letters after the characters",
       .data = "2 3x\r\nA 010\r\nB 011\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "binary bytes",
       .data = "\xff\xfe\x80\x01 3\r\n",
       .answers = {"data.txt"},
       .dialogue = dataRefused("data.txt", kNotNumbers)},
      {.what = "NUL bytes in counts, names and states",
       .data = "2\0 3\r\nA\0 0\xff"
               "1\r\nB 0\0"
               "1\r\n"s,
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named() + kFinished,
       .reportHead = header("data.txt", 2, 3) +
                     "\r\nTerminal Taxa\r\n          1 = A\0 \r\n          2 = B \r\n\r\n"s},

      // Files cut short.
      {.what = "cut in the first name",
       .data = "1 1\r\nAl",
       .answers = {"data.txt"},
       .dialogue = cutAt(1)},
      {.what = "cut in a name",
       .data = "3 4\r\nA 0101\r\nBet",
       .answers = {"data.txt"},
       .dialogue = cutAt(2)},
      {.what = "cut in a row",
       .data = "3 4\r\nA 0101\r\nB 0101\r\nC 01",
       .answers = {"data.txt"},
       .dialogue = cutAt(3)},
      {.what = "cut by a code 26 in a row",
       .data = "2 3\r\nA 010\r\nB 0\x1a"
               "11\r\n",
       .answers = {"data.txt"},
       .dialogue = cutAt(2)},
      {.what = "mixed, the file ends after the rows",
       .data = kMultistate,
       .answers = mixedAndEnter,
       .status = kExitCompleted,
       .dialogue = mixedRun(kNoKeyword + "\n"),
       .reportHead = mixedHead(),
       .reportHolds = "Type:UUU\r\n"},
      {.what = "mixed, cut in the keyword",
       .data = kMultistate + "orde",
       .answers = mixedAndEnter,
       .status = kExitCompleted,
       .dialogue = mixedRun(kNoKeyword + "\n"),
       .reportHead = mixedHead(),
       .reportHolds = "Type:UUU\r\n"},
      {.what = "mixed, cut after the keyword",
       .data = kMultistate + "ordered",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:UUU\r\n"},
      {.what = "mixed, cut after the keyword's CR",
       .data = kMultistate + "ordered\r",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:UUU\r\n"},
      {.what = "mixed, cut after the first number",
       .data = kMultistate + "ordered\r\n1",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:OUU\r\n"},
      {.what = "mixed, cut after a blank",
       .data = kMultistate + "ordered\r\n1 ",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:OUU\r\n"},
      {.what = "mixed, cut after the last number",
       .data = kMultistate + "ordered\r\n1 3",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:OUO\r\n"},
      {.what = "mixed, ended by a code 26",
       .data = kMultistate + "ordered\r\n1 3\x1a"
                             "2\r\n",
       .answers = mixedAnswers,
       .status = kExitCompleted,
       .dialogue = mixedRun(""),
       .reportHead = mixedHead(),
       .reportHolds = "Type:OUO\r\n"},
      {.what = "mixed, cut in a word of the list",
       .data = kMultistate + "ordered\r\n1 x",
       .answers = mixedAndEnter,
       .status = kExitCompleted,
       .dialogue = mixedRun(kBadCode + "\n"),
       .reportHead = mixedHead(),
       .reportHolds = "Type:OUU\r\n"},

      // Line ends.
      {.what = "CR LF line ends",
       .data = kLineEndsCrLf,
       .answers = {"data.txt", "report.txt", "3", "n"},
       .status = kExitCompleted,
       .dialogue = lineEndsDialogue,
       .reportHead = lineEndsHead,
       .reportHolds = "Type:UOUU\r\n"},
      {.what = "CR-only line ends",
       .data = withLineEnds(kLineEndsCrLf, "\r"),
       .answers = {"data.txt", "report.txt", "3", "n"},
       .status = kExitCompleted,
       .dialogue = lineEndsDialogue,
       .reportHead = lineEndsHead,
       .reportHolds = "Type:UOUU\r\n",
       .twin = kLineEndsCrLf},
      {.what = "LF-only line ends",
       .data = withLineEnds(kLineEndsCrLf, "\n"),
       .answers = {"data.txt", "report.txt", "3", "n"},
       .status = kExitCompleted,
       .dialogue = lineEndsDialogue,
       .reportHead = lineEndsHead,
       .reportHolds = "Type:UOUU\r\n",
       .twin = kLineEndsCrLf},

      // Lines of 10 MB.
      {.what = "a 10 MB title",
       .data = "2 3" + longTitle + "\r\nA 010\r\nB 011\r\n",
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named() + kFinished,
       .reportHead = header("data.txt", 2, 3) + longTitle.substr(0, 80) + "\r\n" + kTaxaAB},
      {.what = "a 10 MB taxon name",
       .data = "2 3\r\n" + longName + " 010\r\nB 011\r\n",
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named() + kFinished,
       .reportHead = header("data.txt", 2, 3) + "\r\nTerminal Taxa\r\n          1 = " + longName +
                     " \r\n          2 = B \r\n\r\n"},
      {.what = "10 MB after the last state of a row",
       .data = "2 3\r\nA 010" + std::string(kTenMegabytes, '1') + "\r\nB 011\r\n",
       .answers = {"data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = "[prompt]" + askData("data.txt") +
                   "[region 1,12-80,13]Warning: taxon 1 may have more than 3 states; its row goes "
                   "on at line 2 with '" +
                   std::string(40, '1') + "'\n[prompt]" + askReport("report.txt") + kFinished,
       .reportHead = plainHead()},
      {.what = "a 10 MB typed name",
       .data = kPlain,
       .answers = {tenMegabyteAnswer},
       .dialogue = "[prompt]" + askData(tenMegabyteAnswer) +
                   "[prompt]File name longer than 4095 characters, try again\n"
                   "Enter Input File Name: " +
                   kEnded},

      // Things that are not data files.
      {.what = "no such data file",
       .data = kPlain,
       .answers = {"nosuch.txt"},
       .dialogue = dataMissing("nosuch.txt", "nosuch.txt")},
      {.what = "a folder as data file",
       .data = kPlain,
       .answers = {"folder"},
       .dialogue = dataNotRegular("folder"),
       .prepare = [] { fs::create_directory("folder"); }},
      {.what = "/dev/zero as data file",
       .data = kPlain,
       .answers = {"/dev/zero"},
       .dialogue = dataNotRegular("/dev/zero")},

      // The data file named as the report.
      {.what = "the data file as report",
       .data = kPlain,
       .answers = {"data.txt", "data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("data.txt", " is the input file, try again"),
       .reportHead = plainHead()},
      {.what = "the data file as report, through ./",
       .data = kPlain,
       .answers = {"data.txt", "./data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("./data.txt", " is the input file, try again"),
       .reportHead = plainHead()},
      {.what = "the data file as report, through a folder and back",
       .data = kPlain,
       .answers = {"data.txt", "sub/../data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("sub/../data.txt", " is the input file, try again"),
       .prepare = [] { fs::create_directory("sub"); },
       .reportHead = plainHead()},
      {.what = "the data file as report, through a symlink",
       .data = kPlain,
       .answers = {"data.txt", "link.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("link.txt", " is the input file, try again"),
       .prepare = [] { fs::create_symlink("data.txt", "link.txt"); },
       .reportHead = plainHead()},
      {.what = "the data file as report, through a hard link",
       .data = kPlain,
       .answers = {"data.txt", "hard.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("hard.txt", " is the input file, try again"),
       .prepare = [] { fs::create_hard_link("data.txt", "hard.txt"); },
       .reportHead = plainHead()},
      {.what = "the data file read through a symlink, then named as report",
       .data = kPlain,
       .answers = {"link.txt", "data.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = "[prompt]" + askData("link.txt") + "[prompt]" + askReport("data.txt") +
                   "[prompt]File data.txt is the input file, try again\n" +
                   askReport("report.txt") + kFinished,
       .prepare = [] { fs::create_symlink("data.txt", "link.txt"); },
       .reportHead = plainHead("link.txt")},
      {.what = "the data file as report, a NUL byte after its name",
       .data = kPlain,
       .answers = {"data.txt", "data.txt\0.bak"s, "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("data.txt\0.bak"s, " is the input file, try again"),
       .reportHead = plainHead()},
      {.what = "the data file as report, a slash after its name",
       .data = kPlain,
       .answers = {"data.txt", "data.txt/", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("data.txt/", " cannot be created, try again"),
       .reportHead = plainHead()},

      // Reports that cannot be written.
      {.what = "report in a folder that does not exist",
       .data = kPlain,
       .answers = {"data.txt", "nosuch/report.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue = reportRefusedOnce("nosuch/report.txt", " cannot be created, try again"),
       .reportHead = plainHead()},
      {.what = "report in a read-only folder",
       .data = kPlain,
       .answers = {"data.txt", "ro/report.txt", "report.txt"},
       .status = kExitCompleted,
       .dialogue =
           reportRefusedOnce("ro/report.txt", " cannot be created (permission denied), try again"),
       .prepare =
           [] {
             // The folder must be made before its write permission is taken away, and exists only
             // in this row's own folder.
             fs::create_directory("ro");
             // Read and search without write: the path can be followed, but no file can be created
             // in it. That is what brings up the "permission denied" wording instead of the plain
             // refusal.
             fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
           },
       .needsNonRoot = true,
       .reportHead = plainHead()},
      {.what = "a folder as report",
       .data = kPlain,
       .answers = {"data.txt", "folder", "report.txt"},
       .status = kExitCompleted,
       .dialogue = "[prompt]" + askData("data.txt") + "[prompt]" + askReport("folder") +
                   "[prompt]File folder cannot be created, try again\n" + askReport("report.txt") +
                   kFinished,
       .prepare = [] { fs::create_directory("folder"); },
       .reportHead = plainHead()},
      // A link is replaced, never followed, wherever it leads.
      {.what = "a symlink to itself as report",
       .data = kPlain,
       .answers = {"data.txt", "loop", "y"},
       .status = kExitCompleted,
       .dialogue = named("data.txt", "loop") + "[prompt]File loop already exists. Overwrite? y\n" +
                   finished("loop"),
       .prepare = [] { fs::create_symlink("loop", "loop"); },
       .reportName = "loop",
       .reportHead = plainHead()},
      {.what = "/dev/full as report",
       .data = kPlain,
       .answers = {"data.txt", "/dev/full", "y"},
       .status = kExitAbandoned,
       .dialogue = named("data.txt", "/dev/full") +
                   "[prompt]File /dev/full already exists. Overwrite? y\n"
                   "[prompt]File /dev/full cannot be created, try again\n"
                   "Enter OUTPUT file name: " +
                   kEnded},

      // Names at and over 40 characters, which the first version of the program cut.
      {.what = "a 39-character data name",
       .data = kPlain,
       .answers = {name39, "report.txt"},
       .status = kExitCompleted,
       .dialogue = named(name39) + kFinished,
       .dataName = name39,
       .reportHead = plainHead(name39)},
      {.what = "a 40-character data name",
       .data = kPlain,
       .answers = {name40, "report.txt"},
       .status = kExitCompleted,
       .dialogue = named(name40) + kFinished,
       .dataName = name40,
       .reportHead = plainHead(name40)},
      {.what = "a 41-character data name, used whole",
       .data = kPlain,
       .answers = {name40 + "x", "report.txt"},
       .status = kExitCompleted,
       .dialogue = named(name40 + "x") + kFinished,
       .dataName = name40 + "x",
       .reportHead = plainHead(name40 + "x")},
      {.what = "41 characters typed, only their first 40 naming a data file",
       .data = kPlain,
       .answers = {name40 + "x"},
       .dialogue = dataMissing(name40 + "x", name40 + "x"),
       .dataName = name40},
      {.what = "a 39-character report name",
       .data = kPlain,
       .answers = {"data.txt", report40.substr(1)},
       .status = kExitCompleted,
       .dialogue = named("data.txt", report40.substr(1)) + finished(report40.substr(1)),
       .reportName = report40.substr(1),
       .reportHead = plainHead()},
      {.what = "a 40-character report name",
       .data = kPlain,
       .answers = {"data.txt", report40},
       .status = kExitCompleted,
       .dialogue = named("data.txt", report40) + finished(report40),
       .reportName = report40,
       .reportHead = plainHead()},
      {.what = "a 41-character report name, used whole",
       .data = kPlain,
       .answers = {"data.txt", report40 + "x"},
       .status = kExitCompleted,
       .dialogue = named("data.txt", report40 + "x") + finished(report40 + "x"),
       .reportName = report40 + "x",
       .reportHead = plainHead()},
      {.what = "a 41-character report name whose first 40 name the data file",
       .data = kPlain,
       .answers = {name40, name40 + "x"},
       .status = kExitCompleted,
       .dialogue = named(name40, name40 + "x") + finished(name40 + "x"),
       .dataName = name40,
       .reportName = name40 + "x",
       .reportHead = plainHead(name40)},

      // The end of input at each question and wait.
      {.what = "end of input at the data name",
       .data = kPlain,
       .answers = {},
       .dialogue = "[prompt]Enter Input File Name: " + kEnded},
      {.what = "end of input at the report name",
       .data = kPlain,
       .answers = {"data.txt"},
       .dialogue = "[prompt]" + askData("data.txt") + "[prompt]Enter OUTPUT file name: " + kEnded},
      {.what = "end of input at the overwrite question",
       .data = kPlain,
       .answers = {"data.txt", "taken.txt"},
       .dialogue = named("data.txt", "taken.txt") +
                   "[prompt]File taken.txt already exists. Overwrite? " + kEnded,
       .files = {{"taken.txt", "old report"}}},
      {.what = "end of input at the multistate question",
       .data = kMultistate,
       .answers = {"data.txt", "report.txt"},
       .dialogue = named() + kMenu + kEnded},
      {.what = "end of input after blank multistate answers",
       .data = kMultistate,
       .answers = {"data.txt", "report.txt", "", "  "},
       .dialogue = named() + kMenu + "\n  \n" + kEnded},
      {.what = "end of input after a wrong multistate answer",
       .data = kMultistate,
       .answers = {"data.txt", "report.txt", "9"},
       .dialogue = named() + kMenu + "9\n[answer]Enter number: " + kEnded},
      {.what = "end of input at the wait for a missing keyword",
       .data = kMultistate,
       .answers = mixedAnswers,
       .dialogue = named() + kMenu + "3\n" + kNoKeyword + kEnded},
      {.what = "end of input at the wait for a bad list word",
       .data = kMultistate + "ordered\r\n1 x 2\r\n",
       .answers = mixedAnswers,
       .dialogue = named() + kMenu + "3\n" + kBadCode + kEnded},
      {.what = "end of input at the randomisation question",
       .data = kWithMissing,
       .answers = {"data.txt", "report.txt"},
       .dialogue = named() + kRandomQuestion + kEnded},
      {.what = "end of input after a wrong randomisation answer",
       .data = kWithMissing,
       .answers = {"data.txt", "report.txt", "Y"},
       .dialogue = named() + kRandomQuestion +
                   "Y\n[prompt]You must enter (y)es or (n)o - use lower case\n"
                   "Test for random distribution of missing entries? (y/n) " +
                   kEnded},
  };
}

// Compares without printing megabytes when a long text differs.
void expectSame(const std::string& actual, const std::string& expected, const char* what) {
  // The limit is on both texts together. Below 8192 bytes EXPECT_EQ prints them in full, which is
  // the more useful output for a short dialogue or report.
  if (actual.size() + expected.size() < 8192) {
    EXPECT_EQ(actual, expected) << what;
    return;
  }
  // Counts the common start of the two texts. It stops at the end of the shorter one, so "ab"
  // against "abc" gives 2, as does "abd" against "abc".
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Comparing inside EXPECT_TRUE leaves only a bool to print, so a failure shows the sizes and the
  // position and not the texts.
  EXPECT_TRUE(actual == expected) << what << ": " << actual.size() << " bytes, expected "
                                  << expected.size() << ", first difference at " << at;
}

// Holds what one run needs and what the test reads after it. The clock serves all rows, while the
// console is replaced at each run, so anything wanted from a dialogue must be taken before the
// next run() call.
class HostileInputTest : public testing::InTempDir {
 protected:
  // Writes into the current folder, the row's own.
  static void writeHere(const std::string& name, const std::string& contents) {
    // The temporary stream is closed at the end of the statement, so the contents are in the file
    // before a run opens it. Binary mode keeps CR, LF and NUL bytes as given, and a file already
    // there is replaced, which the twin run relies on.
    std::ofstream(name, std::ios::binary) << contents;
  }

  // Returns the exit status; the console stays in console_ so that the dialogue can be read
  // afterwards. A new console for each run keeps one run's answers and transcript out of the next.
  int run(const std::vector<std::string>& answers) {
    console_ = std::make_unique<ScriptedConsole>(answers);
    return runAnalysis(*console_, clock_);
  }

  FixedClock clock_;
  // Null until the first run(), so the dialogue can be read only after one.
  std::unique_ptr<ScriptedConsole> console_;
};

// Takes the rows one by one: set up the folder, run, compare the dialogue, check that the files
// are unchanged, then check the report if the run completed. Most checks are EXPECTs, so one wrong
// row does not keep the later rows from running.
TEST_F(HostileInputTest, EveryRowEndsAsExpectedAndLeavesItsFilesIntact) {
  // The effective user is what counts, since that is the one the system checks permissions
  // against.
  const bool root = geteuid() == 0;
  int index = 0;
  for (const HostileCase& row : hostileCases()) {
    // Adds the row's name to each failure message until the end of this turn of the loop; without
    // it the checks below would not tell which row failed.
    SCOPED_TRACE(row.what);
    if (row.needsNonRoot && root) {
      std::cout << "[ SKIPPED  ] row \"" << row.what << "\": running as root\n";
      // Leaves before a folder is made or entered, so there is nothing to undo. The index does not
      // move either, so later rows get a folder number one lower than in a run that skips nothing.
      continue;
    }
    // Each row in a folder of its own, so that no row sees another's files.
    const std::string folder = "row" + std::to_string(++index);
    fs::create_directory(folder);
    // From here on relative names mean this row's folder: the typed names, the links made by
    // prepare and the files written below. The step back at the end of the loop must match it.
    fs::current_path(folder);
    writeHere(row.dataName, row.data);
    for (const auto& [name, contents] : row.files) writeHere(name, contents);
    // Has to come after the files are written, because a row may link to them. The test for empty
    // is needed: calling an empty std::function throws.
    if (row.prepare) row.prepare();

    // The status is checked without stopping, so the dialogue is still compared when it is wrong
    // and shows how the run really ended.
    EXPECT_EQ(run(row.answers), row.status);
    // A completed dialogue ends with the count of deletions, which depends on the row's matrix.
    std::string dialogue = console_->dialogue();
    if (row.status == kExitCompleted) {
      // Searches from the end, as the summary is the last thing in a completed dialogue. The match
      // begins with the line end that closes the "Report written to" line.
      const std::size_t summary = dialogue.rfind("\nSafe taxonomic reduction: ");
      // Stops the whole test when there is no summary. Going on would add 1 to npos, which gives
      // 0, and the erase below would empty the dialogue.
      ASSERT_NE(summary, std::string::npos) << dialogue;
      EXPECT_TRUE(dialogue.ends_with(" taxa can be deleted\n")) << dialogue;
      // The + 1 keeps the line end at the start of the match, which finished() has as its last
      // character. The number of deletions goes with the erased text, so it is not compared.
      dialogue.erase(summary + 1);
    }
    expectSame(dialogue, row.dialogue, "dialogue");
    // Checked in every row that runs, whatever its status. It matters most where the data file is
    // named as the report, directly or through a link: the bytes must be the same after the
    // refusal and the finished run.
    expectSame(read(row.dataName), row.data, "data file");
    for (const auto& [name, contents] : row.files) expectSame(read(name), contents, "file");

    if (row.status == kExitCompleted) {
      const std::string report = read(row.reportName);
      // Only the start is compared, since the rest depends on the analysis. The message is cut to
      // 2000 bytes because some of these reports are over 10 MB.
      EXPECT_TRUE(report.starts_with(row.reportHead))
          << report.substr(0, std::min<std::size_t>(report.size(), 2000));
      // A report that stops in the middle of a line fails here even if its head is right.
      EXPECT_TRUE(report.ends_with("\r\n"));
      if (!row.reportHolds.empty()) {
        EXPECT_NE(report.find(row.reportHolds), std::string::npos) << report;
      }
      if (!row.twin.empty()) {
        // The first report must go, or the second run would ask whether to overwrite it and the
        // same answers would no longer fit the questions.
        fs::remove(row.reportName);
        writeHere(row.dataName, row.twin);
        EXPECT_EQ(run(row.answers), kExitCompleted);
        // report still holds the text of the first run, so this compares the two runs with each
        // other byte by byte and not only by their heads.
        expectSame(read(row.reportName), report, "report of the CR LF twin");
        expectSame(read(row.dataName), row.twin, "twin data file");
      }
    }
    // Gives the owner full permission again on the folder that one row makes read-only. Other rows
    // have no "ro" in their folder and pass over this.
    if (fs::exists("ro")) fs::permissions("ro", fs::perms::owner_all);
    // Back to the common parent; without this the next row's folder would be made inside this one.
    fs::current_path("..");
  }
}

}  // namespace
}  // namespace qelta
