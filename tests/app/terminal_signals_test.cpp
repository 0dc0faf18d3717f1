// SIGTERM and SIGHUP while the terminal face waits at a question, on a real terminal: tmux runs
// the built program in an 80 x 25 pane. The program must end by the signal with the terminal
// whole again (margins the whole pane, cursor shown, a shell that scrolls every row), the old
// report as it was and no temporary file left.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/tmux_server.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

const std::string kOldReport = "last week's report\r\n";

bool waitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A private tmux server whose one pane runs the program in `folder`, then records its status
// and hands the pane to an interactive shell.
class Pane : public TmuxServer {
 public:
  explicit Pane(const fs::path& folder)
      : TmuxServer("qelta-signals-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {
    std::ofstream(folder / "run.sh")
        << "cd '" << folder.string() << "'\n"
        << "'" QELTA_BINARY "'\n"
        << "echo \"status=$?\" > status.part && mv status.part status\n"
        << "unset ENV\nexport PS1='$ '\nexec sh -i\n";
    tmux("new-session -d -x 80 -y 25 -s qelta 'sh " + (folder / "run.sh").string() + "'");
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::istringstream in(tmux("capture-pane -p -t qelta"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    lines.resize(25);
    return lines;
  }
  bool shows(const std::string& text) const {
    for (const std::string& row : rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The program: the one child of the shell that runs the pane's script.
  pid_t program() const {
    const std::string shell = tmux("display-message -p -t qelta '#{pane_pid}'");
    std::ifstream children("/proc/" + std::to_string(std::atoi(shell.c_str())) + "/task/" +
                           std::to_string(std::atoi(shell.c_str())) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }

 private:
  static inline int count_ = 0;
};

struct SignalCase {
  const char* name;
  int signal;
  const char* status;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out) {
  *out << signalCase.name;
}

class TerminalSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignalTest, EndsByTheSignalWithTheTerminalWholeAndTheReportAsItWas) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing::TempDir dir;
  dir.write("data.txt", "3 4 Signals\r\nA 0120\r\nB 01?0\r\nC 0110\r\n");
  dir.write("report.txt", kOldReport);
  Pane pane(dir.path());
  ASSERT_TRUE(waitFor([&] { return pane.shows("Enter Input File Name:"); }));
  pane.keys("data.txt Enter");
  ASSERT_TRUE(waitFor([&] { return pane.shows("Enter OUTPUT file name:"); }));
  pane.keys("report.txt Enter");
  ASSERT_TRUE(waitFor([&] { return pane.shows("Overwrite?"); }));
  pane.keys("y Enter");
  ASSERT_TRUE(waitFor([&] { return pane.shows("Enter number:"); }))
      << pane.tmux("capture-pane -p -t qelta");

  const pid_t program = pane.program();
  ASSERT_GT(program, 0);
  kill(program, GetParam().signal);
  ASSERT_TRUE(waitFor([&] { return fs::exists(dir.path() / "status"); }));
  EXPECT_EQ(testing::TempDir::read(dir.file("status")), std::string(GetParam().status) + "\n");

  EXPECT_EQ(pane.tmux("display-message -p -t qelta "
                      "'#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}'"),
            "1 0 24\n");
  // A shell that scrolls the whole pane pushes the banner off the top; one left with the
  // program's margins would scroll only the rows below it.
  ASSERT_TRUE(waitFor([&] { return pane.rows().back() == "$"; }))
      << pane.tmux("capture-pane -p -t qelta");
  pane.keys("'seq 1 40' Enter");
  ASSERT_TRUE(waitFor([&] { return pane.rows()[23] == "40"; }))
      << pane.tmux("capture-pane -p -t qelta");
  EXPECT_FALSE(pane.shows("SAFE TAXONOMIC REDUCTION")) << pane.tmux("capture-pane -p -t qelta");
  EXPECT_EQ(pane.rows()[0], "17");

  EXPECT_EQ(testing::TempDir::read(dir.file("report.txt")), kOldReport);
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".qelta3-")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignalTest,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM, "status=143"},
                                           SignalCase{"Sighup", SIGHUP, "status=129"}),
                         testing::CaseName());

}  // namespace
}  // namespace qelta
