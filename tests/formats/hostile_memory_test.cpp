// Hostile data files of about 200 KB, each read by the built program in a child of its own: the
// peak memory and the processor time of the child stay bounded whether the file is read or
// refused (measured outside the sanitizers).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/in_temp_dir.h"

extern char** environ;

namespace qelta {
namespace {

constexpr long kMaxKilobytes = 100 * 1024;
constexpr long kSmallKilobytes = 50 * 1024;
constexpr double kMaxSeconds = 1.0;
constexpr std::size_t kFileSize = 200 * 1024;

std::string repeated(const std::string& piece, std::size_t size = kFileSize) {
  std::string text;
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

// One taxon by 65535 characters, and whatever follows the matrix.
std::string wideNexus(const std::string& after) {
  return "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=1 NCHAR=65535;\nMATRIX\nA " +
         std::string(65535, '0') + "\n;\nEND;\n" + after;
}

std::string steppedRanges() {
  std::string list;
  for (int from = 1; list.size() < kFileSize - 65600; ++from) {
    list += std::to_string(from) + "-.\\" + std::to_string(2 + from % 3) + " ";
  }
  return wideNexus("BEGIN ASSUMPTIONS; TYPESET * t = ord: " + list + ";\nEND;\n");
}

struct HostileCase {
  const char* name;
  std::string bytes;
  long maxKilobytes = kMaxKilobytes;
};

void PrintTo(const HostileCase& test, std::ostream* out) {
  *out << test.name;
}

const std::vector<HostileCase>& hostileCases() {
  static const std::vector<HostileCase> cases = {
      {"DimensionsBeyondTheFile",
       "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4000 NCHAR=65535;\nFORMAT SYMBOLS=\"01\";\n"
       "MATRIX\nAlpha 0101\nBeta 1010\n;\nEND;\n",
       kSmallKilobytes},
      {"XreadBeyondTheFile", "xread\n65535 4000\nA 0101\nB 1010\n;\n", kSmallKilobytes},
      {"LegacyCountsBeyondTheFile", "4000 65535\r\nA 0101\r\n", kSmallKilobytes},
      {"TypesetOfAll", wideNexus("BEGIN ASSUMPTIONS; TYPESET * t = ord: " +
                                 repeated("ALL ", kFileSize - 65600) + ";\nEND;\n")},
      {"CtypeOfRanges",
       wideNexus("BEGIN PAUP; CTYPE ord: " + repeated("1-. ", kFileSize - 65600) + ";\nEND;\n")},
      {"TypesetOfSteppedRanges", steppedRanges()},
      {"CcodeOfDots", "xread\n65535 1\nA " + std::string(65535, '0') + "\n;\nccode + " +
                          repeated(". ", kFileSize - 65600) + ";\n"},
      {"CcodeOfRanges", "xread\n65535 1\nA " + std::string(65535, '0') + "\n;\nccode " +
                            repeated("+ 0.65534 - 1. ", kFileSize - 65600) + ";\n"},
      {"WordInASkippedBlock", "#NEXUS\nBEGIN TREES; " + std::string(kFileSize, 'w') +
                                  ";\nEND;\nBEGIN DATA; DIMENSIONS NTAX=1 NCHAR=1;\nMATRIX\nA "
                                  "0\n;\nEND;\n"},
      {"WordAfterTheTntMatrix", "xread\n1 1\nA 0\n;\n" + std::string(kFileSize, 'w') + ";\n"},
      {"QuoteBeforeXread", "mxram '" + std::string(kFileSize, 'q') + "';\nxread\n1 1\nA 0\n;\n"},
      {"CommentInTheMatrix", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=1 NCHAR=1;\nMATRIX\nA [" +
                                 std::string(kFileSize, 'c') + "] 0\n;\nEND;\n"},
  };
  return cases;
}

class HostileMemoryTest : public testing::InTempDir,
                          public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileMemoryTest, StaysWithinItsBounds) {
  write("data.txt", GetParam().bytes);
  std::vector<std::string> words = {QELTA_BINARY, "--quiet",  "--no-randomise",
                                    "--force",    "data.txt", "report.txt"};
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, QELTA_BINARY, &actions, nullptr, arguments.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2) << read("errors.txt");
  // The sanitizers' own memory and slowness are no measure of the program's: the bounds hold
  // for the program as built for use.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(usage.ru_maxrss, GetParam().maxKilobytes) << read("errors.txt");
  const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  EXPECT_LT(seconds, kMaxSeconds);
#endif
}

INSTANTIATE_TEST_SUITE_P(Files, HostileMemoryTest, ::testing::ValuesIn(hostileCases()),
                         testing::CaseName());

}  // namespace
}  // namespace qelta
