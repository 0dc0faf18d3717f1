// Tests of the data file: what it refuses to open, line ends of every kind, code 26, whole
// numbers, bounded texts, returning to a saved position, read errors and a file cut meanwhile.
#include "matrix/data_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/case_names.h"
#include "support/temp_dir.h"

namespace qelta {
namespace {

// Writes exact bytes to a temporary file, opens it, and follows the read position through the
// calls under test. Tests usually start with openWith, make one or more calls, and then use rest
// to see what was left unconsumed. Since rest stops at code 26 as well as at the true end,
// atFileEnd is checked where the two must be told apart. One DataFile serves a whole test, so a
// test may open it several times and see what carries over.
class DataFileTest : public ::testing::Test {
 protected:
  // A non-fatal check is used because the fatal ones of GoogleTest work only in functions that
  // return void.
  DataFile& openWith(const std::string& bytes) {
    EXPECT_TRUE(file_.open(folder_.write("data.txt", bytes)));
    return file_;
  }
  // Everything readChar gives until the end (code 26 stops it, as it does the reader).
  std::string rest() {
    std::string text;
    // The code 26 that stops the loop has been consumed, so a second call would go on behind it.
    for (char c = file_.readChar(); c != kEndOfFile; c = file_.readChar()) text.push_back(c);
    return text;
  }

  // Members are destroyed in reverse order, so file_ goes before the folder that holds its file.
  testing::TempDir folder_;
  DataFile file_;
};

TEST_F(DataFileTest, OpensOnlyRegularFilesThatExist) {
  EXPECT_FALSE(file_.open(""));
  EXPECT_FALSE(file_.open(folder_.file("absent.txt")));
  EXPECT_FALSE(file_.open(folder_.path().string()));
  EXPECT_FALSE(file_.isOpen());
  // An empty file is a valid one: it opens and is at its end at once.
  EXPECT_TRUE(file_.open(folder_.write("empty.txt", "")));
  EXPECT_TRUE(file_.isOpen());
  EXPECT_TRUE(file_.atFileEnd());
  file_.close();
  EXPECT_FALSE(file_.isOpen());
}

TEST_F(DataFileTest, TellsANameThatCannotBeOpenedFromOneThatIsNoRegularFile) {
  // Opening a FIFO for reading normally blocks until a writer comes, so the refusal must come
  // without such a wait or the test would hang.
  ASSERT_EQ(::mkfifo(folder_.file("fifo").c_str(), 0600), 0);
  const struct {
    std::string name;
    DataFile::OpenFailure failure;
  } cases[] = {{"", DataFile::OpenFailure::CannotOpen},
               {folder_.file("absent.txt"), DataFile::OpenFailure::CannotOpen},
               {folder_.path().string(), DataFile::OpenFailure::NotRegularFile},
               {folder_.file("fifo"), DataFile::OpenFailure::NotRegularFile},
               {"/dev/zero", DataFile::OpenFailure::NotRegularFile}};
  for (const auto& c : cases) {
    EXPECT_FALSE(file_.open(c.name)) << c.name;
    EXPECT_EQ(file_.openFailure(), c.failure) << c.name;
  }
  EXPECT_TRUE(file_.open(folder_.write("data.txt", "")));
  // A successful open clears the reason left by the refusals before it.
  EXPECT_EQ(file_.openFailure(), DataFile::OpenFailure::None);
}

TEST_F(DataFileTest, AReadErrorReadsAsTheEndAndIsRemembered) {
  // Reading a process's own memory at address 0 fails with an I/O error.
  ASSERT_TRUE(file_.open("/proc/self/mem"));
  // Opening alone reports no error; it shows up with the first read.
  EXPECT_FALSE(file_.readFailed());
  // The caller gets the same code as at a normal end, so only readFailed tells the two apart.
  EXPECT_EQ(file_.readChar(), kEndOfFile);
  EXPECT_TRUE(file_.atFileEnd());
  EXPECT_TRUE(file_.readFailed());
  EXPECT_FALSE(file_.changedWhileRead());
}

TEST_F(DataFileTest, AFileCutAfterItWasReadIsSeenToHaveChanged) {
  // The first pass reads to the end while the file is whole.
  const std::string name = folder_.write("data.txt", std::string(200000, 'a') + "\r\nend");
  ASSERT_TRUE(file_.open(name));
  file_.nextLine();
  EXPECT_EQ(file_.readText(80), "end");
  ASSERT_TRUE(file_.seek(0));
  // The cut leaves 100000 letters and no line end, so nextLine runs on to the new end. That counts
  // as a change of the file, not as a read error.
  std::filesystem::resize_file(name, 100000);
  file_.nextLine();
  EXPECT_TRUE(file_.atFileEnd());
  EXPECT_TRUE(file_.changedWhileRead());
  EXPECT_FALSE(file_.readFailed());
}

TEST_F(DataFileTest, ReadCharAtTheEndGivesCode26AndConsumesNothing) {
  DataFile& file = openWith("a");
  EXPECT_EQ(file.readChar(), 'a');
  // The position is saved after the last byte, to prove that further reads at the end do not move
  // it.
  const std::uint64_t end = file.position();
  EXPECT_EQ(file.readChar(), kEndOfFile);
  EXPECT_EQ(file.readChar(), kEndOfFile);
  EXPECT_EQ(file.position(), end);
  EXPECT_TRUE(file.atLineEnd());
  EXPECT_TRUE(file.atFileEnd());
}

TEST_F(DataFileTest, Code26IsConsumedByReadCharButStopsNextLine) {
  // The text is split in two because c and d are hex digits and would otherwise be taken into the
  // \x1A escape.
  DataFile& file = openWith(
      "ab\x1A"
      "cd\r\n");
  EXPECT_FALSE(file.atFileEnd());
  // nextLine stops before code 26, where the file counts as ended although bytes follow. A second
  // call stays there; only readChar steps over the code, and then "cd" can be read.
  file.nextLine();
  EXPECT_TRUE(file.atFileEnd());
  EXPECT_TRUE(file.atLineEnd());
  file.nextLine();
  EXPECT_EQ(file.readChar(), kEndOfFile);
  EXPECT_FALSE(file.atFileEnd());
  EXPECT_EQ(rest(), "cd\r\n");
}

struct LineEndCase {
  const char* bytes;
  // What rest gives after one call, which shows whether too much or too little was consumed.
  const char* afterNextLine;
};

class NextLineTest : public DataFileTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(NextLineTest, ConsumesOneLineEnd) {
  DataFile& file = openWith(GetParam().bytes);
  file.nextLine();
  EXPECT_EQ(rest(), GetParam().afterNextLine);
}

// CR LF together is one line end, but in CR CR LF the first CR ends the line alone and leaves
// "\r\ncd". Without any line end, the call runs to the end of the file.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, NextLineTest,
    ::testing::Values(LineEndCase{"ab\r\ncd", "cd"}, LineEndCase{"ab\rcd", "cd"},
                      LineEndCase{"ab\ncd", "cd"}, LineEndCase{"ab\r\r\ncd", "\r\ncd"},
                      LineEndCase{"ab\r\n\ncd", "\ncd"}, LineEndCase{"\ncd", "cd"},
                      LineEndCase{"\r\n\r\ncd", "\r\ncd"}, LineEndCase{"abc", ""}),
    testing::BytesName());

TEST_F(DataFileTest, AnLfAfterACrIsNoLineEndOfItsOwn) {
  // After the CR is read, the LF belonging to it is not seen as a line end, or one line end would
  // count twice. The second LF has no CR before it and does count.
  DataFile& file = openWith("\r\n\n");
  EXPECT_TRUE(file.atLineEnd());
  EXPECT_EQ(file.readChar(), '\r');
  EXPECT_FALSE(file.atLineEnd());
  EXPECT_EQ(file.readChar(), '\n');
  EXPECT_TRUE(file.atLineEnd());
  EXPECT_FALSE(file.atFileEnd());
}

TEST_F(DataFileTest, ReadTextStopsAtTheLineEndOrTheLargestLength) {
  DataFile& file = openWith("abcdef\r\nxy\nz\x1Aq");
  // A text cut at the largest length leaves its remainder for the next call, which gives "def". At
  // a line end the result is empty until nextLine moves on. Code 26 also ends a text and has to be
  // consumed by readChar.
  EXPECT_EQ(file.readText(3), "abc");
  EXPECT_EQ(file.readText(80), "def");
  EXPECT_EQ(file.readText(80), "");
  file.nextLine();
  EXPECT_EQ(file.readText(80), "xy");
  file.nextLine();
  EXPECT_EQ(file.readText(80), "z");
  EXPECT_EQ(file.readChar(), kEndOfFile);
  EXPECT_EQ(file.readText(80), "q");
}

struct IntegerCase {
  std::string bytes;
  std::int32_t value;
  // Failure is separate from the value, since 0 is also the result when only blanks or nothing is
  // found, and that is no failure.
  bool failed;
  std::string after;  // what is left unconsumed
};

class ReadIntegerTest : public DataFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ReadIntegerTest, ReadsAWholeNumberOrFails) {
  const IntegerCase& c = GetParam();
  DataFile& file = openWith(c.bytes);
  // The flag starts as the opposite of what is expected, so the call must set it on success as
  // well as on failure.
  bool failed = !c.failed;
  EXPECT_EQ(file.readInteger(failed), c.value);
  EXPECT_EQ(failed, c.failed);
  EXPECT_EQ(rest(), c.after);
}

// A failed run is consumed up to the next blank, so "12abc 4" leaves " 4". Thirty-one zeros and a
// 7 make 32 characters and still read as 7; one zero more fails. Before " \x1A 5" the result is 0
// without failure, and code 26 stays unread, or rest would give " 5". The smallest value is
// written as a difference because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReadIntegerTest,
    ::testing::Values(IntegerCase{" \t\r\n 12 x", 12, false, " x"},
                      IntegerCase{"12\r\n", 12, false, "\r\n"}, IntegerCase{"-5", -5, false, ""},
                      IntegerCase{"+7\t", 7, false, "\t"},
                      IntegerCase{"2147483647", 2147483647, false, ""},
                      IntegerCase{"-2147483648", -2147483647 - 1, false, ""},
                      IntegerCase{"2147483648", 0, true, ""},
                      IntegerCase{"-2147483649", 0, true, ""},
                      IntegerCase{"1099511627776 4", 0, true, " 4"},
                      // A run of more than 32 characters is no number, and is consumed whole.
                      IntegerCase{std::string(40, '9') + " 4", 0, true, " 4"},
                      IntegerCase{std::string(31, '0') + "7", 7, false, ""},
                      IntegerCase{std::string(32, '0') + "7 4", 0, true, " 4"},
                      IntegerCase{std::string(200000, '1') + "\r\n4", 0, true, "\r\n4"},
                      IntegerCase{"12abc 4", 0, true, " 4"}, IntegerCase{"- 4", 0, true, " 4"},
                      IntegerCase{"+", 0, true, ""}, IntegerCase{"1-2", 0, true, ""},
                      IntegerCase{"", 0, false, ""}, IntegerCase{" \r\n \r\n", 0, false, ""},
                      IntegerCase{" \x1A 5", 0, false, ""}, IntegerCase{"5\x1A", 5, false, ""}),
    testing::BytesName());

TEST_F(DataFileTest, SeekReturnsToASavedPositionAcrossBlocks) {
  std::string bytes = "ab\r";
  // The saved position is 3, between the CR and its LF, the place where a return could most easily
  // mistake the LF for a new line end.
  const std::size_t saved = bytes.size();
  bytes += "\n";
  // The long run of letters puts "end" far behind the saved position.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('a' + i % 26);
  bytes += "\r\nend";
  DataFile& file = openWith(bytes);
  file.readChar();
  file.readChar();
  file.readChar();
  ASSERT_EQ(file.position(), saved);
  // Right after the CR, the LF belongs to it and is no line end.
  EXPECT_FALSE(file.atLineEnd());
  file.nextLine();
  EXPECT_EQ(file.readText(80), "end");
  ASSERT_TRUE(file.seek(saved));
  EXPECT_EQ(file.position(), saved);
  EXPECT_FALSE(file.atLineEnd());
  EXPECT_EQ(file.readChar(), '\n');
  EXPECT_EQ(file.readText(3), "abc");
  // Position 7: the LF at 3 and the letters "abc" have been read since the first seek.
  const std::uint64_t near = file.position();
  EXPECT_EQ(file.readText(3), "def");
  ASSERT_TRUE(file.seek(near));
  EXPECT_EQ(file.readText(3), "def");
  ASSERT_TRUE(file.seek(0));
  EXPECT_EQ(file.readText(2), "ab");
}

TEST_F(DataFileTest, ATenMegabyteLineIsSkippedAndReadInPieces) {
  const std::string line(10 * 1024 * 1024, 'x');
  DataFile& file = openWith(line + "\r\nnext\r\n");
  // Only 80 characters of the line are taken, and nextLine must then pass over all the rest to
  // reach "next".
  EXPECT_EQ(file.readText(80), std::string(80, 'x'));
  file.nextLine();
  EXPECT_EQ(file.readText(80), "next");
}

}  // namespace
}  // namespace qelta
