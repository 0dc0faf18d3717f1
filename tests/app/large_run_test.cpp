// Whole runs past the old store of 99 taxa by 600 characters: the taxon numbers from 100 on in
// the list of terminal taxa, the listing and the equivalence rows, and the listing of rows of
// more than 600 symbols, each checked as a whole block of the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run.h"
#include "platform/random.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

// Builds matrices in memory, runs the whole dialogue on them in a temporary folder and compares
// blocks of the report with the expected text. The fixture turns the rows into a data file, feeds
// in the scripted answers and hands back the report as one string. A block is then cut out of it
// at a known beginning, and long rows are rebuilt with the line breaks the report should give
// them. Rows come from counting in binary or from seeded random symbols, so the expected listing
// is made from the same rows the run was given.
class LargeRunTest : public testing::InTempDir {
 protected:
  // Runs the dialogue on the rows (taxon t named "T" t) and gives the report.
  std::string report(const std::vector<std::string>& rows, std::vector<std::string> answers) {
    // The character count comes from the first row, so there must be at least one row and the
    // others must be as long.
    std::string data =
        std::to_string(rows.size()) + " " + std::to_string(rows.front().size()) + "\r\n";
    for (std::size_t t = 0; t < rows.size(); ++t) {
      data.append("T").append(std::to_string(t + 1)).append(" ").append(rows[t]).append("\r\n");
    }
    write("data.txt", data);
    // The dialogue takes the two file names first, so a test passes only the answers that follow
    // them.
    answers.insert(answers.begin(), {"data.txt", "report.txt"});
    testing::ScriptedConsole console(std::move(answers));
    testing::FixedClock clock;
    EXPECT_EQ(runAnalysis(console, clock), kExitCompleted) << console.transcript();
    return read("report.txt");
  }
};

// The text from the first `from` on, as long as `expected`, so that a failure shows the block.
std::string blockAt(const std::string& report, const std::string& from,
                    const std::string& expected) {
  // The first match counts, so `from` must open the expected block and not occur earlier in the
  // report.
  const std::size_t at = report.find(from);
  if (at == std::string::npos) return std::string("not found: ").append(from);
  return report.substr(at, expected.size());
}

// A row's lines: `start` then the first length's symbols, `continuation` before each next.
std::string lines(const std::string& start, const std::string& continuation,
                  const std::string& symbols, const std::vector<std::size_t>& lengths) {
  std::string text;
  std::size_t at = 0;
  for (const std::size_t length : lengths) {
    // The lengths must not run past the symbols: append throws once `at` lies beyond their end.
    text.append(at == 0 ? start : continuation).append(symbols, at, length).append("\r\n");
    at += length;
  }
  return text;
}

std::string randomRow(std::uint64_t seed, std::size_t length) {
  RandomGenerator random(seed);
  std::string row;
  for (std::size_t c = 0; c < length; ++c) row += static_cast<char>('0' + random.below(4));
  return row;
}

TEST_F(LargeRunTest, AHundredTaxaNumberTheirRowsInFull) {
  std::vector<std::string> rows;
  for (unsigned t = 0; t < 100; ++t) {
    std::string row;
    // Taxon t + 1 gets t in eleven binary digits, highest first, so no two rows agree: t = 98
    // gives 00001100010 for taxon 99. The ? put after them is 1 unknown among 12 symbols, the
    // 8.33% of the table below.
    for (int bit = 10; bit >= 0; --bit) row += ((t >> bit) & 1U) != 0 ? '1' : '0';
    rows.push_back(row + "?");
  }
  const std::string text = report(rows, {"n"});
  const std::string taxa =
      "          9 = T9 \r\n"
      "         10 = T10 \r\n";
  EXPECT_EQ(blockAt(text, "          9 = T9 ", taxa), taxa);
  // The number 100 starts in the same column as 99, so its line grows by one character instead of
  // losing a digit.
  const std::string lastTaxa =
      "         99 = T99 \r\n"
      "         100 = T100 \r\n"
      "\r\n";
  EXPECT_EQ(blockAt(text, "         99 = T99 ", lastTaxa), lastTaxa);
  const std::string listing =
      " 99. 00001100010?\r\n"
      "100. 00001100011?\r\n"
      "-----------------\r\n"
      "Type:UUUUUUUUUUUU\r\n";
  EXPECT_EQ(blockAt(text, " 99. ", listing), listing);
  const std::string dispersion = "None  11 characters\r\n100     1 character\r\n\r\n";
  EXPECT_EQ(blockAt(text, "None  11 characters", dispersion), dispersion);
  const std::string table =
      "99   8.33% (1)  : None\r\n"
      "100   8.33% (1)  : None\r\n"
      "==============================================================\r\n";
  EXPECT_EQ(blockAt(text, "99   8.33% (1)  : ", table), table);
}

TEST_F(LargeRunTest, SixHundredAndOneCharactersPutTheLastOnALineOfItsOwn) {
  const std::vector<std::string> rows = {randomRow(1, 601), randomRow(2, 601)};
  // The rows hold more than two states, so the dialogue takes one answer more than for the binary
  // rows: "2", which treats the characters as unordered.
  const std::string text = report(rows, {"2", "n"});
  // Six lines of 75 make 450, the line of 150 reaches 600, and symbol 601 is left over.
  const std::vector<std::size_t> lengths = {75, 75, 75, 75, 75, 75, 150, 1};
  const std::string listing = "Original Matrix\r\n\r\n" +
                              lines("  1. ", "     ", rows[0], lengths) +
                              lines("  2. ", "     ", rows[1], lengths) + std::string(80, '-') +
                              "\r\n" + lines("Type:", "Type:", std::string(601, 'U'), lengths);
  EXPECT_EQ(blockAt(text, "Original Matrix", listing), listing);
}

TEST_F(LargeRunTest, HundredFiftyTaxaByEightHundredCharacters) {
  std::vector<std::string> rows;
  for (std::uint64_t t = 1; t <= 148; ++t) rows.push_back(randomRow(t, 800));
  // Taxon 149 repeats taxon 148, and taxon 150 does too but for its first 100 symbols, which are
  // unknown: 100 of 800 is the 12.50% in its row.
  rows.push_back(rows[147]);
  rows.push_back(std::string(100, '?') + rows[147].substr(100));
  const std::string text = report(rows, {"2", "n"});

  const std::string taxa =
      "         149 = T149 \r\n"
      "         150 = T150 \r\n"
      "\r\n"
      "All multistate characters are treated as unordered\r\n";
  EXPECT_EQ(blockAt(text, "         149 = T149 ", taxa), taxa);

  const std::vector<std::size_t> lengths = {75, 75, 75, 75, 75, 75, 150, 75, 75, 50};
  const std::string listing = lines("150. ", "     ", rows[149], lengths) + std::string(80, '-') +
                              "\r\n" + lines("Type:", "Type:", std::string(800, 'U'), lengths);
  EXPECT_EQ(blockAt(text, "150. ", listing), listing);

  const std::string firstRows =
      " 1   0.00% (0)   : None\r\n"
      " 2   0.00% (0)   : None\r\n";
  EXPECT_EQ(blockAt(text, " 1   0.00% (0)   : ", firstRows), firstRows);
  // The two equal rows name each other with A. Taxon 150, which knows less, is C seen from them
  // and E seen from its own row.
  const std::string lastRows =
      "147   0.00% (0)   : None\r\n"
      "148   0.00% (0)   : 149A* 150C* \r\n"
      "149   0.00% (0)   : 148A* 150C* \r\n"
      "150  12.50% (100) : 148E 149E \r\n"
      "==============================================================\r\n";
  EXPECT_EQ(blockAt(text, "147   0.00% (0)   : ", lastRows), lastRows);
}

}  // namespace
}  // namespace qelta
