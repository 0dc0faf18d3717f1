// The terminal face on a real terminal: tmux runs the program in a pane (80 x 25 unless a test
// says otherwise) and the test reads the pane back. The test executable also serves as a program of
// its own: started with QELTA_TERMINAL_SCENARIO naming a directory, it draws regions that the
// dialogue does not reach yet, saving the screen model there at each checkpoint for the test to
// compare with the pane.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/break_key.h"
#include "console/terminal_console.h"
#include "support/tmux_server.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenarioVariable = "QELTA_TERMINAL_SCENARIO";

void saveScreen(const ScreenModel& screen, const fs::path& file) {
  {
    std::ofstream out(file.string() + ".part");
    for (int row = 1; row <= kScreenRows; ++row) out << screen.rowText(row) << '\n';
  }
  fs::rename(file.string() + ".part", file);
}

void runScenario(const fs::path& directory) {
  installBreakKey();
  TerminalConsole console(STDIN_FILENO, STDOUT_FILENO);
  std::string line;
  console.clearScreen();
  for (int row = 1; row <= 13; ++row) console.writeLine("banner " + std::to_string(row));
  console.openRegion(kPromptArea);
  for (int row = 14; row <= 25; ++row)
    console.write(std::string(80, static_cast<char>('a' + row - 14)));
  // Typed past column 60, the line wraps in the window while the echo ran on to column 80.
  console.openRegion(kAnswerWindow);
  console.write("Enter number: ");
  console.readLine(line, 256);
  for (int entry = 1; entry <= 6; ++entry) console.writeLine("entry " + std::to_string(entry));
  saveScreen(console.screen(), directory / "answer");
  console.readLine(line, 0);

  console.openRegion(kPromptArea);
  for (int entry = 1; entry <= 15; ++entry) console.writeLine("prompt " + std::to_string(entry));
  saveScreen(console.screen(), directory / "prompt");
  console.readLine(line, 0);

  console.openRegion(kPromptArea);
  console.writeLine("Testing by randomisation ");
  for (int replicate = 1; replicate <= 999; ++replicate) {
    console.openRegion(kCounterArea);
    console.write(std::to_string(replicate));
  }
  console.endLine();
  console.writeLine("QELTA RUN FINISHED");
  saveScreen(console.screen(), directory / "counter");
  console.readLine(line, 0);
}

// Runs before the tests when the executable is started as the scenario program.
const bool kScenarioDone = [] {
  if (const char* directory = std::getenv(kScenarioVariable)) {
    runScenario(directory);
    std::exit(0);
  }
  return false;
}();

std::string shellQuoted(const std::string& text) {
  std::string quoted(1, '\'');
  for (const char c : text) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool tmuxAvailable() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// One tmux server on a private socket, with one pane running a shell script.
class TmuxPane : public TmuxServer {
 public:
  explicit TmuxPane(const std::string& script, int columns = kScreenColumns, int rows = kScreenRows)
      : TmuxServer(freshSocket()), rows_(rows) {
    directory_ = fs::temp_directory_path() / socket();
    fs::create_directories(directory_);
    std::ofstream(directory_ / "run.sh")
        // The break key reaches the whole process group; the script must outlive the program.
        << "trap : INT\n"
        << "cd " << shellQuoted(directory_.string()) << "\n"
        << script << "\n"
        << "echo \"status=$?\" > status.part && mv status.part status\n"
        << "stty -a > stty\n"
        // A shell of its own afterwards shows whether the terminal is left fit for typing.
        << "unset ENV\n"
        << "export PS1='$ '\n"
        << "exec sh -i\n";
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s qelta " + shellQuoted("sh " + shellQuoted((directory_ / "run.sh").string())));
  }
  // The server goes before its folder, so that no pane still writes there.
  ~TmuxPane() {
    tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  const fs::path& directory() const { return directory_; }

  // Typed as it stands, not read as key names.
  void text(const std::string& text) const { keys("-l " + shellQuoted(text)); }
  void resize(int columns, int rows) {
    rows_ = rows;
    tmux("resize-window -t qelta -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  // Every row of the pane, trailing blanks dropped.
  std::vector<std::string> screen() const {
    auto rows = linesOf(tmux("capture-pane -p -t qelta"));
    rows.resize(static_cast<std::size_t>(rows_));
    return rows;
  }
  std::string row(int row) const { return screen()[static_cast<std::size_t>(row - 1)]; }
  // The cursor's column and row, from 1.
  std::string cursor() const {
    const auto place = linesOf(tmux("display-message -p -t qelta '#{cursor_x} #{cursor_y}'"));
    int column = 0;
    int row = 0;
    if (place.empty() || std::sscanf(place[0].c_str(), "%d %d", &column, &row) != 2) return "";
    return std::to_string(column + 1) + " " + std::to_string(row + 1);
  }

  // Polls every `interval` until `ready` holds or a few seconds have passed; tells whether it
  // came to hold.
  static bool waitFor(const std::function<bool()>& ready,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(interval);
    }
    return true;
  }
  bool waitForRow(int row, const std::string& text) const {
    return waitFor([&] { return this->row(row) == text; });
  }
  // The exit status line the script writes when the program has ended.
  std::string status() const {
    waitFor([&] { return fs::exists(directory_ / "status"); });
    return fileText(directory_ / "status");
  }
  bool showsRow(const std::string& text) const {
    const auto rows = screen();
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  }
  // True when the terminal is as a shell expects it: cursor shown, margins the whole pane,
  // canonical input with echo, and the shell that follows the program echoes a typed command
  // and prints what it runs.
  void expectUsable() const {
    expectWholeScrolling();
    waitFor([&] { return !fileText(directory_ / "stty").empty(); });
    std::string settings(1, ' ');
    settings.append(fileText(directory_ / "stty"));
    for (char& c : settings) c = c == '\n' ? ' ' : c;
    EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
    EXPECT_NE(settings.find(" echo "), std::string::npos) << settings;
    EXPECT_NE(settings.find(" isig"), std::string::npos) << settings;

    expectShellWorks();
  }
  // Cursor shown, and the scrolling margins the whole pane.
  void expectWholeScrolling() const {
    EXPECT_EQ(tmux("display-message -p -t qelta "
                   "'#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}'"),
              "1 0 " + std::to_string(rows_ - 1) + "\n");
  }
  // The shell's prompt is on the last row used, and a typed command echoes and runs.
  void expectShellWorks() const {
    ASSERT_TRUE(waitFor([&] { return lastRowUsed() == "$"; })) << tmux("capture-pane -p");
    text("echo $((6 * 7))usable");
    keys("Enter");
    EXPECT_TRUE(waitFor([&] { return showsRow("42usable"); })) << tmux("capture-pane -p");
    EXPECT_TRUE(showsRow("$ echo $((6 * 7))usable")) << tmux("capture-pane -p");
  }
  std::string lastRowUsed() const {
    const auto rows = screen();
    const auto used = std::find_if(rows.rbegin(), rows.rend(),
                                   [](const std::string& row) { return !row.empty(); });
    return used == rows.rend() ? std::string() : *used;
  }

 private:
  static std::string freshSocket() {
    static int sessions = 0;
    return "qelta-test-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  }

  fs::path directory_;
  int rows_;
};

#define SKIP_WITHOUT_TMUX() \
  if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed; the terminal face is not checked"

const std::string kRule = "       ?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?=?";

TEST(TerminalTest, BannerPromptMessageAndBreakKeyAtTheDataFilePrompt) {
  SKIP_WITHOUT_TMUX();
  TmuxPane pane(shellQuoted(QELTA_BINARY));
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  const auto banner = pane.screen();
  EXPECT_EQ(banner[0], "");
  EXPECT_EQ(banner[1], kRule);
  EXPECT_EQ(banner[2], "");
  EXPECT_EQ(banner[3], "         QELTA3 : SAFE TAXONOMIC REDUCTION");
  EXPECT_EQ(banner[4], "");
  EXPECT_EQ(banner[5], kRule);
  EXPECT_EQ(banner[11], "");
  EXPECT_EQ(banner[12], "");

  pane.keys("nosuch.txt Enter");
  ASSERT_TRUE(pane.waitForRow(15, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.row(14), "File nosuch.txt does not exist, try again");
  EXPECT_EQ(pane.screen()[3], banner[3]);

  pane.keys("C-c");
  EXPECT_EQ(pane.status(), "status=255\n");
  EXPECT_TRUE(pane.showsRow("Run broken off: no report written")) << pane.tmux("capture-pane -p");
  pane.expectUsable();
}

// Three taxa, four characters, a "2" in the first row and a "?" in the third.
const std::string kDataFile =
    "printf '3 4 Test\\r\\nAlpha 0120\\r\\nBeta 0110\\r\\nGamma 1?01\\r\\n' > data.txt\n";

// Starts the program on the data file and names the report, up to the multistate question.
void answerUpToTheMultistateQuestion(const TmuxPane& pane) {
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  pane.keys("data.txt Enter");
  ASSERT_TRUE(pane.waitForRow(14, "Enter OUTPUT file name:")) << pane.tmux("capture-pane -p");
  pane.keys("report.txt Enter");
  ASSERT_TRUE(pane.waitForRow(20, "Enter number:")) << pane.tmux("capture-pane -p");
}

TEST(TerminalTest, MultistateMenuAndBreakKeyAtItsQuestion) {
  SKIP_WITHOUT_TMUX();
  TmuxPane pane(kDataFile + shellQuoted(QELTA_BINARY));
  answerUpToTheMultistateQuestion(pane);
  const std::vector<std::string> menu = {"Specify treatment of multistate characters",
                                         "",
                                         "      1. all ordered",
                                         "      2. all unordered",
                                         "      3. mixed",
                                         ""};
  auto screen = pane.screen();
  EXPECT_EQ(std::vector<std::string>(screen.begin() + 13, screen.begin() + 19), menu);

  // An empty line is passed over; a number out of range clears the answer window and asks
  // again on its first row.
  EXPECT_EQ(pane.cursor(), "15 20");
  pane.keys("Enter");
  EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.cursor() == "1 21"; })) << pane.cursor();
  pane.keys("4 Enter");
  EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.cursor() == "15 20"; })) << pane.cursor();
  screen = pane.screen();
  EXPECT_EQ(std::vector<std::string>(screen.begin() + 13, screen.begin() + 25),
            (std::vector<std::string>{menu[0], menu[1], menu[2], menu[3], menu[4], menu[5],
                                      "Enter number:", "", "", "", "", ""}));

  pane.keys("C-c");
  EXPECT_EQ(pane.status(), "status=255\n");
  pane.expectUsable();
}

// A script line that copies the data file of one golden run into the pane's folder.
std::string goldenDataFile(const std::string& run) {
  return "cp " + shellQuoted(std::string(QELTA_TEST_DATA_DIR) + "/golden/" + run + "/data.txt") +
         " data.txt\n";
}
const std::string kOldReport = "old report\r\n";
const std::string kOldReportFile = "printf 'old report\\r\\n' > report.txt\n";
const std::string kRandomisationQuestion = "Test for random distribution of missing entries? (y/n)";

// Keys to type (none when empty), then the row and text that show the program took them.
struct Step {
  std::string keys;
  int row;
  std::string text;
};

void takeSteps(const TmuxPane& pane, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (!step.keys.empty()) pane.keys(step.keys);
    ASSERT_TRUE(pane.waitForRow(step.row, step.text)) << "after " << step.keys << "\n"
                                                      << pane.tmux("capture-pane -p");
  }
}

const std::vector<Step> kUpToTheReportName = {{"", 14, "Enter Input File Name:"},
                                              {"data.txt Enter", 14, "Enter OUTPUT file name:"}};

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

const std::vector<Step> kUpToTheRandomisationQuestion =
    kUpToTheReportName + std::vector<Step>{{"report.txt Enter", 20, "Enter number:"},
                                           {"1 Enter", 14, kRandomisationQuestion}};

TEST(TerminalTest, WholeRunWithReaskedQuestionsEndsInTheCounterArea) {
  SKIP_WITHOUT_TMUX();
  TmuxPane pane(goldenDataFile("unordered_with_test") + kOldReportFile + shellQuoted(QELTA_BINARY));
  ASSERT_NO_FATAL_FAILURE(takeSteps(
      pane,
      kUpToTheReportName + std::vector<Step>{{"report.txt Enter", 14,
                                              "File report.txt already exists. Overwrite?"}}));
  // Only a lower-case "y" replaces the file: anything else clears the prompt area and asks for
  // the name again.
  pane.keys("Y Enter");
  std::vector<std::string> asked(kScreenRows - 13);
  asked[0] = "Enter OUTPUT file name:";
  EXPECT_TRUE(TmuxPane::waitFor([&] {
    const auto screen = pane.screen();
    return std::vector<std::string>(screen.begin() + 13, screen.end()) == asked;
  })) << pane.tmux("capture-pane -p");
  ASSERT_NO_FATAL_FAILURE(
      takeSteps(pane, {{"report.txt Enter", 14, "File report.txt already exists. Overwrite?"},
                       {"y Enter", 20, "Enter number:"},
                       {"2 Enter", 14, kRandomisationQuestion},
                       {"N Enter", 15, kRandomisationQuestion}}));
  EXPECT_EQ(pane.row(14), "You must enter (y)es or (n)o - use lower case");

  pane.keys("y Enter");
  EXPECT_EQ(pane.status(), "status=0\n");
  // Leaving, the program puts the cursor below the prompt area, and the screen moves up a row:
  // rows 13 and 14 hold what was drawn on rows 14 and 15. The counter stands at column 26,
  // right after the label, and the last line starts there too.
  EXPECT_EQ(pane.row(13), "Testing by randomisation 999");
  EXPECT_EQ(pane.row(14), std::string(25, ' ') + "QELTA RUN FINISHED");
  EXPECT_EQ(pane.row(3), "         QELTA3 : SAFE TAXONOMIC REDUCTION");
  const std::string report = fileText(pane.directory() / "report.txt");
  EXPECT_EQ(report.rfind("QELTA3 : Safe Taxonomic Reduction for data.txt ", 0), 0u) << report;
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  EXPECT_EQ(report.find(kOldReport), std::string::npos);
  pane.expectUsable();
}

TEST(TerminalTest, BreakKeyAtEveryKindOfWaitLeavesTheTerminalUsable) {
  SKIP_WITHOUT_TMUX();
  const struct {
    const char* wait;
    std::string setUp;
    std::vector<Step> steps;
  } cases[] = {
      {"report file name", goldenDataFile("unordered_with_test"), kUpToTheReportName},
      {"overwrite question", goldenDataFile("unordered_with_test") + kOldReportFile,
       kUpToTheReportName + std::vector<Step>{{"report.txt Enter", 14,
                                               "File report.txt already exists. Overwrite?"}}},
      {"randomisation question", goldenDataFile("largest_matrix"), kUpToTheRandomisationQuestion},
      {"Enter after an error in the ordered list", goldenDataFile("mixed_ordered"),
       kUpToTheReportName +
           std::vector<Step>{
               {"report.txt Enter", 20, "Enter number:"},
               {"3 Enter", 21, "Input file error - Codes for multistate characters expected"},
               {"", 22, "Press Control-Break to abort"},
               {"", 23, "(Control-C; Enter goes on)"}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.wait);
    TmuxPane pane(test.setUp + shellQuoted(QELTA_BINARY));
    ASSERT_NO_FATAL_FAILURE(takeSteps(pane, test.steps));
    pane.keys("C-c");
    EXPECT_EQ(pane.status(), "status=255\n");
    pane.expectUsable();
    if (test.setUp.find(kOldReportFile) != std::string::npos) {
      EXPECT_EQ(fileText(pane.directory() / "report.txt"), kOldReport);
    }
  }
}

TEST(TerminalTest, BreakKeyDuringTheRandomisationTest) {
  SKIP_WITHOUT_TMUX();
  // 99 taxa by 20,000 characters, half of the cells "?": on every core the test still lasts
  // about a second, so a fast poll sees it begin well before its end.
  const std::string slowData =
      "awk 'BEGIN { srand(7); print \"99 20000\"; for (t = 1; t <= 99; t++) { printf \"T%d \", "
      "t; for (c = 1; c <= 20000; c++) { r = rand(); printf \"%s\", r < 0.5 ? \"?\" : r < 0.7 "
      "? \"0\" : r < 0.9 ? \"1\" : \"2\" } printf \"\\n\" } }' > data.txt\n";
  TmuxPane pane(slowData + shellQuoted(QELTA_BINARY));
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, kUpToTheRandomisationQuestion));
  const std::string label = "Testing by randomisation ";
  pane.keys("y Enter");
  std::string counter;
  ASSERT_TRUE(TmuxPane::waitFor(
      [&] {
        counter = pane.row(14);
        return counter.rfind(label, 0) == 0;
      },
      std::chrono::milliseconds(1)))
      << pane.tmux("capture-pane -p");
  pane.keys("C-c");
  EXPECT_EQ(pane.status(), "status=255\n");
  EXPECT_EQ(counter.find_first_not_of("0123456789", label.size()), std::string::npos) << counter;
  EXPECT_NE(counter, label + "999");
  const std::string screen = pane.tmux("capture-pane -p");
  EXPECT_EQ(screen.find("QELTA RUN FINISHED"), std::string::npos) << screen;
  pane.expectUsable();
}

TEST(TerminalTest, NarrowRegionsWrapAndScrollAsTheScreenModelSays) {
  SKIP_WITHOUT_TMUX();
  char self[4096];
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(size, 0);
  TmuxPane pane(std::string(kScenarioVariable) + "=\"$PWD\" " +
                shellQuoted(std::string(self, static_cast<std::size_t>(size))));
  std::string window = "Enter number: ";
  window.resize(60, ' ');
  window.append(20, 'g');
  ASSERT_TRUE(pane.waitForRow(20, window)) << pane.tmux("capture-pane -p");
  pane.keys(std::string(100, 'x') + " Enter");

  const auto padded = [](std::string text, char right) {
    text.resize(60, ' ');
    return text.append(20, right);
  };
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> rows;
  } checkpoints[] = {
      {"answer",
       {{19, std::string(80, 'f')},
        {20, padded("entry 2", 'g')},
        {24, padded("entry 6", 'k')},
        {25, padded("", 'l')}}},
      {"prompt", {{13, "banner 13"}, {14, "prompt 5"}, {24, "prompt 15"}, {25, ""}}},
      {"counter",
       {{13, "banner 13"},
        {14, "Testing by randomisation 999"},
        {15, std::string(25, ' ') + "QELTA RUN FINISHED"}}},
  };
  for (const auto& checkpoint : checkpoints) {
    const fs::path saved = pane.directory() / checkpoint.name;
    ASSERT_TRUE(TmuxPane::waitFor([&] { return fs::exists(saved); })) << checkpoint.name;
    const auto model = linesOf(fileText(saved));
    EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.screen() == model; }))
        << checkpoint.name << "\n"
        << pane.tmux("capture-pane -p") << "\nmodel:\n"
        << fileText(saved);
    for (const auto& [row, text] : checkpoint.rows) {
      EXPECT_EQ(pane.row(row), text) << checkpoint.name << " row " << row;
    }
    pane.keys("Enter");
  }
  EXPECT_EQ(pane.status(), "status=0\n");
  pane.expectUsable();
}

const std::vector<std::string> kBanner = {
    "",
    kRule,
    "",
    "         QELTA3 : SAFE TAXONOMIC REDUCTION",
    "",
    kRule,
    "",
    "",
    "         Safe Taxonomic Reduction and missing-entry analysis",
    "         of cladistic data matrices",
    "         Help: README.md, qelta3(1); the break key is Control-C",
    "",
    ""};

std::vector<std::string> rowsOf(const std::vector<std::string>& screen, int top, int bottom) {
  return std::vector<std::string>(screen.begin() + top - 1, screen.begin() + bottom);
}

struct WindowSize {
  int columns;
  int rows;
};
void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.columns << " x " << size.rows;
}

class TerminalSizeTest : public ::testing::TestWithParam<WindowSize> {};

// The screen keeps its layout in the window's top-left corner; the regions below the banner end
// on the window's last row, or on row 25 of a taller window.
TEST_P(TerminalSizeTest, WholeRunKeepsTheLayout) {
  SKIP_WITHOUT_TMUX();
  const WindowSize size = GetParam();
  const int bottom = std::min(size.rows, kScreenRows);
  TmuxPane pane(goldenDataFile("unordered_with_test") + "printf 'x y\\r\\n' > bad.txt\n" +
                    shellQuoted(QELTA_BINARY),
                size.columns, size.rows);
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  EXPECT_EQ(rowsOf(pane.screen(), 1, 13), kBanner);
  EXPECT_EQ(pane.cursor(), "24 14");

  // Four refused files: their lines scroll inside the prompt area, whose last row is the
  // window's.
  for (int refused = 1; refused <= 4; ++refused) {
    pane.keys("bad.txt Enter");
    ASSERT_TRUE(pane.waitForRow(std::min(14 + 3 * refused, bottom), "Enter Input File Name:"))
        << pane.tmux("capture-pane -p");
  }
  auto screen = pane.screen();
  EXPECT_EQ(rowsOf(screen, 1, 13), kBanner);
  EXPECT_EQ(screen[static_cast<std::size_t>(bottom - 2)], "Press Control-Break to abort or");
  for (int row = bottom + 1; row <= size.rows; ++row) {
    EXPECT_EQ(screen[static_cast<std::size_t>(row - 1)], "") << row;
  }

  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, {{"data.txt Enter", 14, "Enter OUTPUT file name:"},
                                           {"report.txt Enter", 20, "Enter number:"}}));
  EXPECT_EQ(rowsOf(pane.screen(), 14, 19),
            (std::vector<std::string>{"Specify treatment of multistate characters", "",
                                      "      1. all ordered", "      2. all unordered",
                                      "      3. mixed", ""}));
  EXPECT_EQ(pane.cursor(), "15 20");
  // Empty lines are passed over, each on a row of the answer window, which scrolls on its last
  // row: on 24 rows the fifth takes the prompt away.
  pane.keys("Enter Enter Enter Enter Enter");
  const std::string lastRow = "1 " + std::to_string(bottom);
  EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.cursor() == lastRow; })) << pane.cursor();
  EXPECT_TRUE(TmuxPane::waitFor([&] {
    return pane.row(20) == (bottom == kScreenRows ? "Enter number:" : "");
  })) << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.row(18), "      3. mixed");
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, {{"2 Enter", 14, kRandomisationQuestion}}));
  EXPECT_EQ(pane.cursor(), "56 14");

  pane.keys("y Enter");
  EXPECT_EQ(pane.status(), "status=0\n");
  // Leaving, the program puts the cursor on the line below the screen, which scrolls a window
  // with no more rows up by one.
  const int shift = size.rows > kScreenRows ? 0 : 1;
  screen = pane.screen();
  EXPECT_EQ(rowsOf(screen, 14 - shift, 16 - shift),
            (std::vector<std::string>{"Testing by randomisation 999",
                                      std::string(25, ' ') + "QELTA RUN FINISHED",
                                      std::string(25, ' ') + "Report written to report.txt"}));
  EXPECT_EQ(screen[static_cast<std::size_t>(3 - shift)], kBanner[3]);
  for (const std::string& row : screen) EXPECT_LE(row.size(), 80u) << row;
  pane.expectUsable();
}

INSTANTIATE_TEST_SUITE_P(Windows, TerminalSizeTest,
                         ::testing::Values(WindowSize{80, 24}, WindowSize{80, 25},
                                           WindowSize{120, 40}),
                         [](const ::testing::TestParamInfo<WindowSize>& param) {
                           return std::to_string(param.param.columns) + "x" +
                                  std::to_string(param.param.rows);
                         });

// Typed on a terminal, an answer is on the screen once, as the terminal echoed it: in a window
// too narrow for the screen, and with the output piped on.
TEST(TerminalTest, PlainFaceOnATerminalShowsEachAnswerOnce) {
  SKIP_WITHOUT_TMUX();
  const struct {
    const char* what;
    std::string pipeOn;
    WindowSize size;
  } cases[] = {
      {"79 x 24", "", {79, 24}},
      {"output piped on", " | cat", {80, 25}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    TmuxPane pane(kDataFile + shellQuoted(QELTA_BINARY) + test.pipeOn, test.size.columns,
                  test.size.rows);
    const auto lastRowIs = [&](const std::string& text) {
      return TmuxPane::waitFor([&] { return pane.lastRowUsed() == text; });
    };
    ASSERT_TRUE(lastRowIs("Enter Input File Name:")) << pane.tmux("capture-pane -p");
    pane.keys("data.txt Enter");
    ASSERT_TRUE(lastRowIs("Enter OUTPUT file name:")) << pane.tmux("capture-pane -p");
    pane.keys("report.txt Enter");
    ASSERT_TRUE(lastRowIs("Enter number:")) << pane.tmux("capture-pane -p");
    pane.keys("' 1' Enter");
    ASSERT_TRUE(lastRowIs(kRandomisationQuestion)) << pane.tmux("capture-pane -p");
    pane.keys("n Enter");
    EXPECT_EQ(pane.status(), "status=0\n");
    const auto screen = pane.screen();
    const auto shown = [&](const std::string& text) {
      return std::count(screen.begin(), screen.end(), text);
    };
    EXPECT_EQ(shown("Enter Input File Name: data.txt"), 1) << pane.tmux("capture-pane -p");
    EXPECT_EQ(shown("Enter OUTPUT file name: report.txt"), 1);
    EXPECT_EQ(shown("Enter number:  1"), 1);
    EXPECT_EQ(shown(kRandomisationQuestion + " n"), 1);
    for (const char* answer : {"data.txt", "report.txt", "1", " 1", "n"}) {
      EXPECT_EQ(shown(answer), 0) << answer;
    }
    EXPECT_EQ(shown("QELTA RUN FINISHED"), 1);
    EXPECT_EQ(shown("Report written to report.txt"), 1);
    EXPECT_TRUE(fs::exists(pane.directory() / "report.txt"));
    pane.expectUsable();
  }
}

TEST(TerminalTest, TooSmallAWindowWhileAQuestionWaitsKeepsTheAnswerAndTheScreen) {
  SKIP_WITHOUT_TMUX();
  TmuxPane pane(kDataFile + shellQuoted(QELTA_BINARY));
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, kUpToTheReportName));
  pane.text("re");
  ASSERT_TRUE(pane.waitForRow(14, "Enter OUTPUT file name: re"));
  auto expected = pane.screen();

  pane.resize(60, 20);
  ASSERT_TRUE(pane.waitForRow(1, "Please make the window at least 80 x 24"))
      << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.lastRowUsed(), "Please make the window at least 80 x 24");
  pane.text("p");
  pane.resize(80, 25);
  expected[13] = "Enter OUTPUT file name: rep";
  EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.screen() == expected; }))
      << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.cursor(), "28 14");

  ASSERT_NO_FATAL_FAILURE(takeSteps(
      pane, {{".txt Enter", 20, "Enter number:"}, {"1 Enter", 14, kRandomisationQuestion}}));
  EXPECT_EQ(rowsOf(pane.screen(), 1, 13), kBanner);
  pane.keys("n Enter");
  EXPECT_EQ(pane.status(), "status=0\n");
  EXPECT_TRUE(fs::exists(pane.directory() / "rep.txt"));
  pane.expectUsable();
}

TEST(TerminalTest, EditingKeysShapeTheReportName) {
  SKIP_WITHOUT_TMUX();
  const struct {
    const char* what;
    std::string keys;
    std::string name;
  } cases[] = {
      {"left, then end", "rep Left X End .txt", "reXp.txt"},
      {"home, delete, backspace", "xrep Home DC End .txx BSpace t", "rep.txt"},
      {"up, down and function keys dropped", "re Up Down F1 F12 p.txt", "rep.txt"},
      {"every function key on the first character",
       "rep.txt Home F1 F2 F3 F4 F5 F6 F7 F8 F9 "
       "F10 F11 F12 End",
       "rep.txt"},
      {"insert, page keys, up and down in the middle", "rep.txt Left Left IC PPage NPage Up Down X",
       "rep.tXxt"},
      {"cursor keys with modifiers", "rep.txt C-Left C-Left S-Left M-Left X C-Right Y",
       "repX.Ytxt"},
      {"home and end with control", "ep.tx C-Home r C-End t", "rep.txt"},
      {"delete with control", "rrep.txt Home C-DC", "rep.txt"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    TmuxPane pane(kDataFile + shellQuoted(QELTA_BINARY), kScreenColumns, kFewestScreenRows);
    ASSERT_NO_FATAL_FAILURE(takeSteps(pane, kUpToTheReportName));
    pane.keys(test.keys);
    ASSERT_TRUE(pane.waitForRow(14, "Enter OUTPUT file name: " + test.name))
        << pane.tmux("capture-pane -p");
    ASSERT_NO_FATAL_FAILURE(
        takeSteps(pane, {{"Enter", 20, "Enter number:"}, {"1 Enter", 14, kRandomisationQuestion}}));
    pane.keys("n Enter");
    EXPECT_EQ(pane.status(), "status=0\n");
    std::vector<std::string> reports;
    for (const auto& entry : fs::directory_iterator(pane.directory())) {
      const std::string name = entry.path().filename().string();
      if (name != "data.txt" && name != "run.sh" && name != "status" && name != "stty") {
        reports.push_back(name);
      }
    }
    EXPECT_EQ(reports, std::vector<std::string>{test.name});
  }
}

TEST(TerminalTest, ALongDataPathIsTypedWholeAndNamedInTheReport) {
  SKIP_WITHOUT_TMUX();
  const std::string folder = "matrices/published/Smith_and_Jones_2004";
  const std::string path = folder + "/corrected_matrix.txt";
  ASSERT_EQ(path.size(), 60u);
  TmuxPane pane("mkdir -p " + folder + "\n" + kDataFile + "mv data.txt " + path + "\n" +
                    shellQuoted(QELTA_BINARY),
                kScreenColumns, kFewestScreenRows);
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  pane.text(path);
  // The answer runs past the row's end onto the next.
  const std::string typed = "Enter Input File Name: " + path;
  ASSERT_TRUE(pane.waitForRow(15, typed.substr(80))) << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.row(14), typed.substr(0, 80));
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, {{"Enter", 14, "Enter OUTPUT file name:"},
                                           {"report.txt Enter", 20, "Enter number:"},
                                           {"1 Enter", 14, kRandomisationQuestion}}));
  pane.keys("n Enter");
  EXPECT_EQ(pane.status(), "status=0\n");
  const std::string report = fileText(pane.directory() / "report.txt");
  EXPECT_EQ(report.rfind("QELTA3 : Safe Taxonomic Reduction for " + path + " ", 0), 0u) << report;
}

TEST(TerminalTest, ALongWarningShowsWholeOnItsTwoRows) {
  SKIP_WITHOUT_TMUX();
  // The first row goes on past its third state: the reader warns, naming what follows.
  TmuxPane pane("printf '2 3\\r\\nA 010" + std::string(44, '1') +
                    "\\r\\nB 011\\r\\n' > data.txt\n" + shellQuoted(QELTA_BINARY),
                kScreenColumns, kFewestScreenRows);
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, kUpToTheReportName));
  const std::string first =
      "Warning: taxon 1 may have more than 3 states; its row goes on at line 2 with";
  ASSERT_LE(first.size(), 80u);
  EXPECT_EQ(pane.row(12), first);
  EXPECT_EQ(pane.row(13), "'" + std::string(40, '1') + "'");
  pane.keys("C-c");
  EXPECT_EQ(pane.status(), "status=255\n");
}

TEST(TerminalTest, TheBreakKeyTellsWhatBecameOfTheReport) {
  SKIP_WITHOUT_TMUX();
  const struct {
    const char* what;
    std::string setUp;
    std::vector<Step> steps;
    std::string message;
  } cases[] = {
      {"a new report", kDataFile,
       kUpToTheReportName + std::vector<Step>{{"report.txt Enter", 20, "Enter number:"}},
       "Run broken off: no report written"},
      {"an earlier report replaced", kDataFile + kOldReportFile,
       kUpToTheReportName +
           std::vector<Step>{{"report.txt Enter", 14, "File report.txt already exists. Overwrite?"},
                             {"y Enter", 20, "Enter number:"}},
       "Run broken off: report.txt left as it was"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    TmuxPane pane(test.setUp + shellQuoted(QELTA_BINARY), kScreenColumns, kFewestScreenRows);
    ASSERT_NO_FATAL_FAILURE(takeSteps(pane, test.steps));
    pane.keys("C-c");
    EXPECT_EQ(pane.status(), "status=255\n");
    EXPECT_TRUE(pane.showsRow(test.message)) << pane.tmux("capture-pane -p");
    if (test.setUp.find("report.txt") != std::string::npos) {
      EXPECT_EQ(fileText(pane.directory() / "report.txt"), kOldReport);
    } else {
      EXPECT_FALSE(fs::exists(pane.directory() / "report.txt"));
    }
    pane.expectUsable();
  }
}

// Control-Z at a question, with a shell that has job control: the shell gets its terminal back
// whole, and after fg the question and what was typed are on the screen again.
TEST(TerminalTest, StopAndForegroundRedrawsTheQuestion) {
  SKIP_WITHOUT_TMUX();
  TmuxPane pane(kDataFile + "PS1='$ ' exec sh -i");
  ASSERT_TRUE(TmuxPane::waitFor([&] { return pane.lastRowUsed() == "$"; }))
      << pane.tmux("capture-pane -p");
  pane.text(QELTA_BINARY);
  pane.keys("Enter");
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name:")) << pane.tmux("capture-pane -p");
  pane.text("da");
  ASSERT_TRUE(pane.waitForRow(14, "Enter Input File Name: da"));
  const auto before = pane.screen();

  pane.keys("C-z");
  ASSERT_TRUE(TmuxPane::waitFor([&] { return pane.lastRowUsed() == "$"; }))
      << pane.tmux("capture-pane -p");
  pane.expectWholeScrolling();
  pane.expectShellWorks();

  pane.text("fg");
  pane.keys("Enter");
  EXPECT_TRUE(TmuxPane::waitFor([&] { return pane.screen() == before; }))
      << pane.tmux("capture-pane -p");
  EXPECT_EQ(pane.cursor(), "26 14");
  ASSERT_NO_FATAL_FAILURE(takeSteps(pane, {{"ta.txt Enter", 14, "Enter OUTPUT file name:"}}));
  pane.keys("C-c");
  pane.expectShellWorks();
  pane.expectWholeScrolling();
}

// A terminal that says it understands no control sequences gets the plain face: what the
// program sends to it, caught by tmux as it arrives, holds none.
TEST(TerminalTest, DumbTerminalGetsThePlainFace) {
  SKIP_WITHOUT_TMUX();
  // The program starts once the pane's output is being caught.
  TmuxPane pane("while [ ! -e go ]; do sleep 0.02; done\nTERM=dumb " + shellQuoted(QELTA_BINARY));
  const fs::path sent = pane.directory() / "sent";
  pane.tmux("pipe-pane -t qelta " + shellQuoted("cat > " + shellQuoted(sent.string())));
  std::ofstream(pane.directory() / "go");
  ASSERT_TRUE(TmuxPane::waitFor([&] { return pane.showsRow("Enter Input File Name:"); }))
      << pane.tmux("capture-pane -p");
  pane.keys("C-c");
  EXPECT_EQ(pane.status(), "status=255\n");
  EXPECT_TRUE(TmuxPane::waitFor(
      [&] { return fileText(sent).find("Enter Input File Name: ") != std::string::npos; }));
  const std::string bytes = fileText(sent);
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
}

}  // namespace
}  // namespace qelta
