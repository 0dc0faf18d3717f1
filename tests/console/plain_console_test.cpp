// The plain face: text in order, no control sequences, answers read line by line.
#include "console/plain_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qelta {
namespace {

std::string contents(std::FILE* file) {
  // C requires a reposition or flush between writing a stream and reading it; rewind does this and
  // also starts the reading at the first byte.
  std::rewind(file);
  std::string text;
  // An int, so that the byte 0xFF stays distinct from EOF.
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  return text;
}

// The caller owns the file and must close it, which also deletes it. The text goes through fputs,
// so it must not hold a null character.
std::FILE* fileHolding(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fputs(text.c_str(), file);
  std::rewind(file);
  return file;
}

TEST(PlainConsoleTest, WritesTheDialogueInOrderAndEchoesAnswers) {
  // The second line has 60 characters and is read with a limit of 40: the other 20 must be thrown
  // away, not handed to the next read. "last" has no line end but still counts as a line.
  std::FILE* input = fileHolding("nosuch.txt\r\n" + std::string(60, 'n') + "\nlast");
  std::FILE* output = std::tmpfile();
  PlainConsole console(input, output);
  std::string line;
  console.clearScreen();
  console.writeLine("banner");
  console.openRegion(kPromptArea);
  console.write("Enter Input File Name: ");
  ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
  EXPECT_EQ(line, "nosuch.txt");
  console.openRegion(kPromptArea);
  console.write("Enter Input File Name: ");
  ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
  EXPECT_EQ(line, std::string(40, 'n'));
  console.openRegion(kCounterArea);
  console.write("1");
  console.openRegion(kCounterArea);
  console.write("2");
  // With a limit of 0 the line is used up and nothing of it kept or echoed, only the line end.
  ASSERT_EQ(console.readLine(line, 0), LineStatus::Read);
  EXPECT_EQ(line, "");
  EXPECT_EQ(console.readLine(line, 40), LineStatus::Ended);
  // Opening a region ends a line left open, which puts "1" and "2" on lines of their own, but adds
  // no empty line after "banner", whose line is already ended.
  EXPECT_EQ(contents(output),
            "banner\nEnter Input File Name: nosuch.txt\n"
            "Enter Input File Name: " +
                std::string(40, 'n') + "\n1\n2\n");
  std::fclose(input);
  std::fclose(output);
}

TEST(PlainConsoleTest, PassesOverLeadingBlanksHoweverMany) {
  const std::string blanks = std::string(5000, ' ') + "\t ";
  std::FILE* input = fileHolding(blanks + "2 and more\r\n   \n");
  std::FILE* output = std::tmpfile();
  PlainConsole console(input, output);
  std::string line;
  console.write("Enter number: ");
  ASSERT_EQ(console.readLineAfterBlanks(line, 3), LineStatus::Read);
  // The limit of 3 counts from the first character that is not a blank, so the 5002 blanks before
  // it use up none of it.
  EXPECT_EQ(line, "2 a");
  ASSERT_EQ(console.readLineAfterBlanks(line, 3), LineStatus::Read);
  // Blanks are passed over within one line only: a line of nothing else is an empty answer, and
  // the read does not go on to the next line.
  EXPECT_EQ(line, "");
  EXPECT_EQ(console.readLineAfterBlanks(line, 3), LineStatus::Ended);
  EXPECT_EQ(contents(output), "Enter number: " + blanks + "2 a\n   \n");
  std::fclose(input);
  std::fclose(output);
}

// A name cut to its first 40 characters is echoed as it is used, not with the character that
// showed it was longer; the CR of a DOS line end does not count as more.
TEST(PlainConsoleTest, EchoesOnlyThePartKeptAndNotesACut) {
  const std::string name(40, 'd');
  std::FILE* input = fileHolding(name + "_and_more\n" + name + "\r\n" + name + "x\r\n");
  std::FILE* output = std::tmpfile();
  PlainConsole console(input, output);
  std::string line;
  bool cut = false;
  ASSERT_EQ(console.readLineNotingCut(line, 40, cut), LineStatus::Read);
  EXPECT_EQ(line, name);
  EXPECT_TRUE(cut);
  ASSERT_EQ(console.readLineNotingCut(line, 40, cut), LineStatus::Read);
  EXPECT_EQ(line, name);
  // The flag is still true from the first read, so the call has to clear it as well as set it.
  EXPECT_FALSE(cut);
  ASSERT_EQ(console.readLineNotingCut(line, 40, cut), LineStatus::Read);
  EXPECT_EQ(line, name);
  EXPECT_TRUE(cut);
  EXPECT_EQ(console.readLineNotingCut(line, 40, cut), LineStatus::Ended);
  EXPECT_EQ(contents(output), name + "\n" + name + "\n" + name + "\n");
  std::fclose(input);
  std::fclose(output);
}

// On a terminal the typed line and its Enter are on the screen already.
TEST(PlainConsoleTest, LeavesTheEchoToTheTerminal) {
  std::FILE* input = fileHolding("report.txt\n  1\n");
  std::FILE* output = std::tmpfile();
  PlainConsole console(input, output, PlainConsole::Echo::None);
  std::string line;
  console.openRegion(kPromptArea);
  console.write("Enter OUTPUT file name: ");
  ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
  EXPECT_EQ(line, "report.txt");
  console.openRegion(kAnswerWindow);
  console.write("Enter number: ");
  ASSERT_EQ(console.readLineAfterBlanks(line, 40), LineStatus::Read);
  EXPECT_EQ(line, "1");
  console.writeLine("next");
  // The file lacks what a terminal would have echoed, so the prompts run together: after an answer
  // the console takes the cursor to be on a new line already, and openRegion adds no line end.
  EXPECT_EQ(contents(output), "Enter OUTPUT file name: Enter number: next\n");
  std::fclose(input);
  std::fclose(output);
}

}  // namespace
}  // namespace qelta
