// Faults a user or an attacker can bring about, run against the built program: every row checks
// the exit status, the message, that the data file is byte for byte as it was, that an earlier
// report is byte for byte as it was (or, after a finished run, the new report is whole), and
// that no temporary file is left. The program runs on pipes, so the test answers each question
// when it is asked and can do its mischief while a question waits.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A "2" for the multistate question and a "?" for the randomisation question.
const std::string kData = "3 4 Faults\r\nA 0120\r\nB 01?0\r\nC 0110\r\n";
const std::string kOldReport = "last week's report\r\n";
constexpr std::string_view kHeader = "QELTA3 : Safe Taxonomic Reduction for data.txt ";
// The closing rule of the report's last section.
constexpr std::string_view kReportEnd =
    "==============================================================\r\n";
constexpr uid_t kNobody = 65534;

// Larger than two blocks of the reader, with its "2" in the first cell: the multistate question
// is asked while most of the file is still to be read.
std::string wideData() {
  std::string data = "4 40000\r\n";
  for (const char* name : {"A ", "B ", "C ", "D "}) {
    data += name;
    for (int j = 0; j < 40000; ++j) data += (j == 0 && name[0] == 'A') ? '2' : "01"[j % 2];
    data += "\r\n";
  }
  return data;
}

// Eight megabytes of cells: more than the program can hold under kSmallMemory, though a small
// run fits there.
std::string bigData() {
  constexpr int kTaxa = 2000;
  constexpr int kCharacters = 4000;
  std::string pattern;
  for (int j = 0; j < kCharacters; ++j) pattern += "0110100110010110"[j % 16];
  std::string data = std::to_string(kTaxa) + " " + std::to_string(kCharacters) + "\r\n";
  for (int i = 0; i < kTaxa; ++i) {
    data += 'T';
    data += std::to_string(i);
    data += ' ';
    data += pattern.substr(static_cast<std::size_t>(i % kCharacters));
    data += pattern.substr(0, static_cast<std::size_t>(i % kCharacters));
    data += "\r\n";
  }
  return data;
}
constexpr rlim_t kSmallMemory = rlim_t{12} << 20;

// A memory limit means nothing to a program built with AddressSanitizer, which reserves
// terabytes of address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Outcome {
  bool signalled = false;
  int value = 0;  // the exit status, or the signal
  bool operator==(const Outcome&) const = default;
};
Outcome exited(int status) {
  return {false, status};
}
Outcome killedBy(int signal) {
  return {true, signal};
}
void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << (outcome.signalled ? "killed by signal " : "exit status ") << outcome.value;
}

struct Launch {
  fs::path folder;
  rlim_t fileSizeLimit = RLIM_INFINITY;
  rlim_t memoryLimit = RLIM_INFINITY;
  bool asOtherUser = false;
  // NAME=value, added to the test's own.
  std::vector<std::string> environment = {};
  // Standard output a pipe that no one reads from.
  bool closedOutput = false;
  // The program is held once it has written this, until the test sends a signal; none when
  // empty.
  std::string stallAfter = {};
  // The command line's arguments; none: the dialogue.
  std::vector<std::string> arguments = {};
  // Standard output this file of the folder, opened with these flags, as "1<>data.txt" or
  // "1>>data.txt" would; the pipe when empty.
  std::string outputFile = {};
  int outputFlags = O_RDWR;
  // Standard error this file of the folder, apart from standard output; joined to it when
  // empty. Its text is added to the output at the end.
  std::string errorsFile = {};
};

// The built program on pipes: standard error joins standard output.
class ProgramRun {
 public:
  explicit ProgramRun(const Launch& launch) {
    int input[2];
    int output[2];
    int release[2];
    if (pipe(input) != 0 || pipe(output) != 0 || pipe(release) != 0) return;
    std::vector<std::string> environment = launch.environment;
    if (!launch.stallAfter.empty()) {
      for (std::string setting : {std::string("LD_PRELOAD=" QELTA_FAULTS),
                                  std::string("ASAN_OPTIONS=verify_asan_link_order=0"),
                                  "QELTA_STALL_AFTER=" + launch.stallAfter,
                                  "QELTA_STALL_FD=" + std::to_string(release[0])}) {
        environment.push_back(std::move(setting));
      }
    }
    if (!launch.errorsFile.empty()) errorsFile_ = launch.folder / launch.errorsFile;
    std::vector<std::string> words = {QELTA_BINARY};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
      for (const int fd : {input[0], input[1], output[0], output[1], release[1]}) close(fd);
      if (chdir(launch.folder.c_str()) != 0) _exit(120);
      if (!launch.outputFile.empty()) {
        const int fd = open(launch.outputFile.c_str(), launch.outputFlags);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(123);
        close(fd);
      }
      if (!launch.errorsFile.empty()) {
        const int fd = open(launch.errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(124);
        close(fd);
      }
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      const rlimit fileSize{launch.fileSizeLimit, launch.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &fileSize);
      const rlimit memory{launch.memoryLimit, launch.memoryLimit};
      setrlimit(RLIMIT_AS, &memory);
      if (launch.asOtherUser &&
          (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        _exit(121);
      }
      for (std::string& setting : environment) putenv(setting.data());
      // The test's own signal settings are not the program's business.
      ::signal(SIGPIPE, SIG_DFL);
      execv(QELTA_BINARY, argv.data());
      _exit(122);
    }
    close(input[0]);
    close(output[1]);
    close(release[0]);
    release_ = release[1];
    input_ = input[1];
    output_ = output[0];
    if (launch.closedOutput) {
      close(output_);
      output_ = -1;
    }
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeInput();
    if (output_ >= 0) close(output_);
    if (release_ >= 0) close(release_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_text_; }
  // The program's peak resident memory in kilobytes, once it has finished.
  long peakKilobytes() const { return rusage_.ru_maxrss; }

  // Waits until `text` appears after what earlier waits found; false after a few seconds.
  bool waitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
      const std::size_t at = output_text_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline || !pump(50)) return false;
    }
  }
  // An answer to a program that has already ended meets a closed pipe: that is the program's
  // outcome to check, not a signal that may end the test.
  void send(std::string_view text) {
    if (input_ < 0) return;
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    while (!text.empty()) {
      const ssize_t written = write(input_, text.data(), text.size());
      if (written <= 0) break;
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    ::signal(SIGPIPE, previous);
  }
  // Stops reading the program's output, as "| head" does once it has what it wants.
  void closeOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
  }
  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // Sends `signal`, then lets a held program go on.
  void signal(int signal) {
    kill(pid_, signal);
    if (release_ >= 0) close(release_);
    release_ = -1;
  }

  // Waits for the end (killing a program that hangs) and tells how it ended.
  Outcome finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    rusage usage{};
    while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
        break;
      }
      pump(20);
    }
    finished_ = true;
    while (pump(0)) {
    }
    if (!errorsFile_.empty()) output_text_ += TempDir::read(errorsFile_.string());
    rusage_ = usage;
    if (WIFSIGNALED(status)) return killedBy(WTERMSIG(status));
    return exited(WEXITSTATUS(status));
  }

 private:
  // Reads what the program wrote, waiting up to `milliseconds`; false once output has ended.
  bool pump(int milliseconds) {
    if (output_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      return !finished_;
    }
    pollfd ready{output_, POLLIN, 0};
    poll(&ready, 1, milliseconds);
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
      close(output_);
      output_ = -1;
      return false;
    }
    if (got > 0) output_text_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int release_ = -1;
  std::size_t seen_ = 0;
  std::string output_text_;
  bool finished_ = false;
  fs::path errorsFile_;
  rusage rusage_{};
};

// What is done once the program has written `prompt` (at once when it is empty).
struct Step {
  std::string prompt;
  std::function<void(ProgramRun&, const fs::path&)> act;
};

Step answer(std::string prompt, std::string line) {
  return {std::move(prompt), [line](ProgramRun& run, const fs::path&) { run.send(line + "\n"); }};
}
Step closeOutput(std::string prompt) {
  return {std::move(prompt), [](ProgramRun& run, const fs::path&) { run.closeOutput(); }};
}
Step endInput(std::string prompt) {
  return {std::move(prompt), [](ProgramRun& run, const fs::path&) { run.closeInput(); }};
}
Step sendSignal(std::string prompt, int signal) {
  return {std::move(prompt), [signal](ProgramRun& run, const fs::path&) { run.signal(signal); }};
}
Step act(std::string prompt, std::function<void(const fs::path&)> what) {
  return {std::move(prompt), [what](ProgramRun&, const fs::path& folder) { what(folder); }};
}

const std::string kAskData = "Enter Input File Name: ";
const std::string kAskReport = "Enter OUTPUT file name: ";
const std::string kAskOverwrite = "already exists. Overwrite? ";
const std::string kAskMultistate = "Enter number: ";
const std::string kAskRandomisation = "Test for random distribution of missing entries? (y/n) ";
const std::string kRandomising = "Testing by randomisation";
const std::string kInputEnded = "Input ended before the question was answered - run abandoned";

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The questions of kData up to the one named, each answered as a run that keeps going would.
std::vector<Step> upTo(const std::string& question, const std::string& report = "report.txt") {
  const std::vector<Step> all = {answer(kAskData, "data.txt"), answer(kAskReport, report),
                                 answer(kAskOverwrite, "y"), answer(kAskMultistate, "2"),
                                 answer(kAskRandomisation, "y")};
  std::vector<Step> steps = {};
  for (const Step& step : all) {
    if (step.prompt == question) break;
    steps.push_back(step);
  }
  return steps;
}
const std::vector<Step> kWholeRun = upTo("") + std::vector<Step>{endInput("")};

enum class ReportAfter { Untouched, Whole, Absent };

void writeFile(const fs::path& file, std::string_view contents) {
  std::ofstream(file, std::ios::binary) << contents;
}
void writeOldReport(const fs::path& folder) {
  writeFile(folder / "report.txt", kOldReport);
}

struct FaultRow {
  std::string name;
  std::vector<Step> steps = {};
  Outcome outcome;
  std::string message = {};  // in the output; none when empty
  ReportAfter report = ReportAfter::Untouched;
  std::string reportName = "report.txt";
  std::string data = kData;
  std::function<void(const fs::path&)> prepare = writeOldReport;
  std::function<void(Launch&)> launch = [](Launch&) {};
  // The row cuts the data file to this many bytes itself; 0 when it leaves it alone.
  std::size_t dataCutTo = 0;
  bool limitsMemory = false;
  // Checks of the row's own, on the folder and the output, after the common ones.
  std::function<void(const fs::path&, const std::string&)> verify = {};
};

void PrintTo(const FaultRow& row, std::ostream* out) {
  *out << row.name;
}

std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".qelta3-")) found.push_back(entry.path().string());
  }
  return found;
}

// A folder of the row's own in /dev/shm, where regular files stand among the system's devices;
// short, for the dialogue's names of 40 characters.
fs::path sharedMemoryFolder(const std::string& row) {
  return fs::path("/dev/shm") / ("q3-" + std::to_string(getpid()) + "-" + row);
}

// The fault shim loaded with `settings` (NAME=value).
std::function<void(Launch&)> withFaults(std::vector<std::string> settings,
                                        std::vector<std::string> arguments = {}) {
  return [settings, arguments](Launch& launch) {
    launch.environment = {"LD_PRELOAD=" QELTA_FAULTS, "ASAN_OPTIONS=verify_asan_link_order=0"};
    launch.environment.insert(launch.environment.end(), settings.begin(), settings.end());
    launch.arguments = arguments;
  };
}
std::function<void(Launch&)> commandLine(std::vector<std::string> arguments) {
  return [arguments](Launch& launch) { launch.arguments = arguments; };
}

// 65,535 taxa alike: every pair is a pair of equivalents, billions of them in the report.
std::string alikeTaxa() {
  std::string data = "65535 2\r\n";
  for (int i = 1; i <= 65535; ++i) data.append("T").append(std::to_string(i)).append(" 01\r\n");
  return data;
}

// The attacks on the outputs of a command-line run.
std::vector<FaultRow> outputAttackRows() {
  std::vector<FaultRow> rows;
  const auto noOldReport = [](const fs::path&) {};
  const std::string noSeedYet = "randomisation seed";

  // A link in /dev/shm is replaced like any other, never followed.
  {
    const fs::path shared = sharedMemoryFolder("L");
    rows.push_back({.name = "LinkInDevShmAsTheJson",
                    .outcome = exited(0),
                    .report = ReportAfter::Whole,
                    .prepare =
                        [shared](const fs::path& folder) {
                          writeFile(folder / "thesis.tex", "my thesis");
                          fs::create_directories(shared);
                          fs::create_symlink(folder / "thesis.tex", shared / "r.json");
                        },
                    .launch = commandLine({"--seed", "1", "--json", (shared / "r.json").string(),
                                           "data.txt", "report.txt"}),
                    .verify =
                        [shared](const fs::path& folder, const std::string&) {
                          EXPECT_EQ(TempDir::read((folder / "thesis.tex").string()), "my thesis");
                          EXPECT_FALSE(fs::is_symlink(shared / "r.json"));
                          EXPECT_TRUE(TempDir::read((shared / "r.json").string()).starts_with("{"));
                          EXPECT_EQ(leftovers(shared), std::vector<std::string>{});
                          fs::remove_all(shared);
                        }});
  }
  // An old report in /dev/shm stays whole until the new one is: a signal leaves it as it was.
  {
    const fs::path shared = sharedMemoryFolder("S");
    const std::string report = (shared / "report.txt").string();
    rows.push_back({.name = "ReportInDevShmSignalledDuringTheRandomisationTest",
                    .steps = upTo("", report) + std::vector<Step>{sendSignal(" 500", SIGTERM)},
                    .outcome = killedBy(SIGTERM),
                    .prepare =
                        [shared, report](const fs::path&) {
                          fs::create_directories(shared);
                          writeFile(report, kOldReport);
                        },
                    .launch = [](Launch& launch) { launch.stallAfter = " 500"; },
                    .verify =
                        [shared, report](const fs::path&, const std::string&) {
                          EXPECT_EQ(TempDir::read(report), kOldReport);
                          EXPECT_EQ(leftovers(shared), std::vector<std::string>{});
                          fs::remove_all(shared);
                        }});
  }

  // Standard output that is the data file, for every output that can be "-".
  struct ToTheData {
    const char* name;
    std::vector<std::string> arguments;
    int flags;
  };
  const ToTheData toTheData[] = {
      {"ReportToStandardOutputOpenOnTheData", {"data.txt", "-"}, O_RDWR},
      {"ReportToStandardOutputAppendingToTheData", {"data.txt", "-"}, O_WRONLY | O_APPEND},
      {"JsonToStandardOutputOpenOnTheData", {"--json", "-", "data.txt", "new.txt"}, O_RDWR},
      {"PlotToStandardOutputOpenOnTheData", {"--plot", "-", "data.txt", "new.txt"}, O_RDWR},
      {"ReducedToStandardOutputOpenOnTheData", {"--reduced", "-", "data.txt", "new.txt"}, O_RDWR},
  };
  for (const ToTheData& attack : toTheData) {
    rows.push_back(
        {.name = attack.name,
         .outcome = exited(2),
         .message = "qelta3: File - is the input file",
         .launch =
             [attack](Launch& launch) {
               launch.arguments = attack.arguments;
               launch.outputFile = "data.txt";
               launch.outputFlags = attack.flags;
             },
         .verify = [](const fs::path& folder,
                      const std::string&) { EXPECT_FALSE(fs::exists(folder / "new.txt")); }});
  }
  // "-" and /dev/stdout are one stream: two outputs may not both go there.
  rows.push_back({.name = "DashAndDevStdoutForTwoOutputs",
                  .outcome = exited(2),
                  .message = "qelta3: File /dev/stdout is the report",
                  .launch = commandLine({"--json", "/dev/stdout", "data.txt", "-"})});

  // Without --force, a report that appears during the run is kept, whatever the run does.
  rows.push_back({.name = "ReportThatAppearsDuringTheRun",
                  .steps = {act(noSeedYet,
                                [](const fs::path& folder) {
                                  writeFile(folder / "report.txt", "someone else's report");
                                }),
                            sendSignal("", 0)},
                  .outcome = exited(2),
                  .message = "qelta3: File report.txt already exists (--force replaces it)",
                  .report = ReportAfter::Absent,
                  .prepare = noOldReport,
                  .launch =
                      [noSeedYet](Launch& launch) {
                        launch.arguments = {"data.txt", "report.txt"};
                        launch.stallAfter = noSeedYet + " ";
                      },
                  .verify =
                      [](const fs::path& folder, const std::string&) {
                        EXPECT_EQ(TempDir::read((folder / "report.txt").string()),
                                  "someone else's report");
                      }});

  // Outputs that cannot be written fail before the matrix is read: no seed is told.
  struct BadOutput {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  const BadOutput badOutputs[] = {
      {"JsonInAMissingFolder",
       {"--json", "missing/out.json"},
       1,
       "qelta3: File missing/out.json cannot be created (missing/out.json: No such file or "
       "directory)"},
      {"PlotInAReadOnlyFolder",
       {"--plot", "locked/plot.svg", "-"},
       1,
       "qelta3: File locked/plot.svg cannot be created (locked/plot.svg: Permission denied)"},
      {"ReducedToDevFull",
       {"--reduced", "/dev/full"},
       1,
       "qelta3: File /dev/full cannot be created (/dev/full: No space left on device)"},
      {"DeletionsAsAFolder",
       {"--deletions", "locked/"},
       2,
       "qelta3: File locked/ cannot be created (locked/: is a folder)"},
      {"ReportAsAFolder", {}, 2, "qelta3: File locked cannot be created (locked: is a folder)"},
      {"ReportEmpty", {}, 2, "qelta3: REPORT: a file name expected"},
  };
  for (const BadOutput& bad : badOutputs) {
    std::vector<std::string> arguments = bad.arguments;
    const std::string name = bad.name;
    // The plot's row names "-" as the report: another user may write no report in the folder.
    if (name != "PlotInAReadOnlyFolder") {
      arguments.insert(arguments.end(), {"--force", "data.txt"});
      arguments.push_back(name == "ReportAsAFolder" ? "locked"
                          : name == "ReportEmpty"   ? ""
                                                    : "report.txt");
    } else {
      arguments.insert(arguments.end() - 1, "data.txt");
    }
    rows.push_back({.name = bad.name,
                    .outcome = exited(bad.status),
                    .message = bad.message,
                    .prepare =
                        [](const fs::path& folder) {
                          writeOldReport(folder);
                          fs::create_directory(folder / "locked");
                          fs::permissions(folder / "locked",
                                          fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
                        },
                    .launch =
                        [arguments, name](Launch& launch) {
                          launch.arguments = arguments;
                          launch.asOtherUser = name == "PlotInAReadOnlyFolder" && geteuid() == 0;
                        },
                    .verify =
                        [noSeedYet](const fs::path&, const std::string& output) {
                          EXPECT_EQ(output.find(noSeedYet), std::string::npos) << output;
                        }});
  }

  // A signal that comes the moment a temporary file exists finds it in the table already.
  rows.push_back({.name = "SignalAsTheTemporaryFileIsCreated",
                  .outcome = killedBy(SIGTERM),
                  .launch = withFaults({"QELTA_SIGNAL_AT_CREATE=1"},
                                       {"--force", "--json", "out.json", "data.txt", "report.txt"}),
                  .verify = [](const fs::path& folder, const std::string&) {
                    EXPECT_FALSE(fs::exists(folder / "out.json"));
                  }});

  // The JSON of 600 alike taxa takes far more memory than their report: out of memory there,
  // after the report is whole, leaves the old report and the old JSON.
  std::string alike600 = "600 2\r\n";
  for (int i = 1; i <= 600; ++i) alike600.append("T").append(std::to_string(i)).append(" 01\r\n");
  rows.push_back({.name = "OutOfMemoryInTheJson",
                  .outcome = exited(1),
                  .message = "qelta3: out.json: Out of memory - the file is not written",
                  .data = alike600,
                  .prepare =
                      [](const fs::path& folder) {
                        writeOldReport(folder);
                        writeFile(folder / "out.json", "last week's json");
                      },
                  .launch =
                      [](Launch& launch) {
                        launch.arguments = {"--force",  "--no-randomise", "--json",
                                            "out.json", "data.txt",       "report.txt"};
                        launch.memoryLimit = rlim_t{40} << 20;
                      },
                  .limitsMemory = true,
                  .verify =
                      [](const fs::path& folder, const std::string&) {
                        EXPECT_EQ(TempDir::read((folder / "out.json").string()),
                                  "last week's json");
                      }});

  // A report of billions of equivalents is refused at once when the disk cannot take it.
  rows.push_back({.name = "ReportLargerThanTheFreeRoom",
                  .outcome = exited(1),
                  .message =
                      "qelta3: The report would need about 40.8 GB; the folder of report.txt has "
                      "3.1 GB free",
                  .data = alikeTaxa(),
                  .prepare = noOldReport,
                  .launch = withFaults({"QELTA_FREE_BYTES=3100000000"},
                                       {"--no-randomise", "data.txt", "report.txt"})});
  return rows;
}

std::vector<FaultRow> faultRows() {
  const std::string wide = wideData();
  const auto injectReadError = [](int offset, int time) {
    return [offset, time](Launch& launch) {
      launch.environment = {
          "LD_PRELOAD=" QELTA_FAULTS, "QELTA_FAIL_READ_AT=" + std::to_string(offset),
          "QELTA_FAIL_READ_TIME=" + std::to_string(time), "ASAN_OPTIONS=verify_asan_link_order=0"};
    };
  };
  std::vector<FaultRow> rows = {
      // End of input after "y" replaced nothing yet.
      {.name = "EndOfInputAtOverwrite",
       .steps = upTo(kAskOverwrite) + std::vector<Step>{endInput(kAskOverwrite)},
       .outcome = exited(255),
       .message = kInputEnded},
      {.name = "EndOfInputAtMultistate",
       .steps = upTo(kAskMultistate) + std::vector<Step>{endInput(kAskMultistate)},
       .outcome = exited(255),
       .message = kInputEnded},
      {.name = "EndOfInputAtRandomisation",
       .steps = upTo(kAskRandomisation) + std::vector<Step>{endInput(kAskRandomisation)},
       .outcome = exited(255),
       .message = kInputEnded},

      // A closed output pipe, a file-size limit, a full device: failed writes.
      // A console that can no longer be written ends the run: no question is answered unseen.
      {.name = "ClosedDialoguePipe",
       .steps = {answer("", "data.txt\nreport.txt\ny\n2\nn"), endInput("")},
       .outcome = exited(1),
       .launch = [](Launch& launch) { launch.closedOutput = true; }},
      {.name = "DialoguePipeClosedAtTheMultistateQuestion",
       .steps =
           upTo(kAskMultistate) + std::vector<Step>{closeOutput(kAskMultistate), answer("", "2"),
                                                    answer("", "y"), endInput("")},
       .outcome = exited(1),
       .message = "qelta3: Error writing the console (Broken pipe) - run abandoned, no file "
                  "replaced",
       .launch = [](Launch& launch) { launch.errorsFile = "errors.txt"; }},
      {.name = "ReportToAClosedPipe",
       .steps = {answer("", "data.txt\n/dev/stdout\ny\n2\nn"), endInput("")},
       .outcome = exited(1),
       .report = ReportAfter::Absent,
       .reportName = "/dev/stdout",
       .launch = [](Launch& launch) { launch.closedOutput = true; }},
      {.name = "FileSizeLimit",
       .steps = kWholeRun,
       .outcome = exited(1),
       .message = "Error writing OUTPUT file report.txt - the report is incomplete",
       .launch = [](Launch& launch) { launch.fileSizeLimit = 512; }},
      {.name = "DevFull",
       .steps = upTo(kAskMultistate, "/dev/full") +
                std::vector<Step>{endInput("cannot be created, try again")},
       .outcome = exited(255),
       .message = "File /dev/full cannot be created, try again",
       .report = ReportAfter::Absent,
       .reportName = "/dev/full"},
      {.name = "DevNull",
       .steps = upTo("", "/dev/null") + std::vector<Step>{endInput("")},
       .outcome = exited(0),
       .message = "QELTA RUN FINISHED",
       .report = ReportAfter::Absent,
       .reportName = "/dev/null"},
      {.name = "FifoWithoutReader",
       .steps = upTo(kAskMultistate, "fifo") + std::vector<Step>{endInput("cannot be created")},
       .outcome = exited(255),
       .message = "File fifo cannot be created, try again",
       .report = ReportAfter::Absent,
       .reportName = "fifo",
       .prepare = [](const fs::path& folder) { mkfifo((folder / "fifo").c_str(), 0600); }},

      // A report in a folder the user may not write to, the report itself writable.
      {.name = "ReadOnlyFolder",
       .steps = upTo(kAskMultistate, "locked/report.txt") +
                std::vector<Step>{endInput("cannot be created (permission denied), try again")},
       .outcome = exited(255),
       .message = "File locked/report.txt cannot be created (permission denied), try again",
       .reportName = "locked/report.txt",
       .prepare =
           [](const fs::path& folder) {
             fs::create_directory(folder / "locked");
             writeFile(folder / "locked" / "report.txt", kOldReport);
             fs::permissions(folder / "locked" / "report.txt", fs::perms::all);
             fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                    fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read |
                                                    fs::perms::others_exec);
           },
       .launch = [](Launch& launch) { launch.asOtherUser = geteuid() == 0; }},

      // Names changed while a question waits.
      {.name = "LinkToTheDataFileSwappedInAtOverwrite",
       .steps = upTo(kAskOverwrite) +
                std::vector<Step>{act(kAskOverwrite,
                                      [](const fs::path& folder) {
                                        fs::remove(folder / "report.txt");
                                        fs::create_symlink("data.txt", folder / "report.txt");
                                      }),
                                  answer("", "y"), answer(kAskMultistate, "2"),
                                  answer(kAskRandomisation, "n"), endInput("")},
       .outcome = exited(0),
       .message = "QELTA RUN FINISHED",
       .report = ReportAfter::Whole},
      {.name = "DanglingLinkAsReport",
       .steps = kWholeRun,
       .outcome = exited(0),
       .message = "QELTA RUN FINISHED",
       .report = ReportAfter::Whole,
       .prepare =
           [](const fs::path& folder) {
             fs::create_symlink("nowhere/report.txt", folder / "report.txt");
           }},
      {.name = "DataFileCutWhileMultistateWaits",
       .steps = upTo(kAskMultistate) +
                std::vector<Step>{
                    act(kAskMultistate,
                        [](const fs::path& folder) { fs::resize_file(folder / "data.txt", 1000); }),
                    answer("", "2"), endInput("")},
       .outcome = exited(1),
       .message = "File data.txt changed while it was read",
       .data = wide,
       .dataCutTo = 1000},

      {.name = "OutOfMemory",
       .steps = {answer(kAskData, "data.txt"), answer(kAskReport, "report.txt"),
                 answer(kAskOverwrite, "y"), endInput("")},
       .outcome = exited(1),
       .message = "Out of memory - run abandoned",
       .data = bigData(),
       .launch = [](Launch& launch) { launch.memoryLimit = kSmallMemory; },
       .limitsMemory = true},

      // The disk fails to store the report after taking its bytes.
      {.name = "WriteBackError",
       .steps = kWholeRun,
       .outcome = exited(1),
       .message = "Error writing OUTPUT file report.txt - the report is incomplete",
       .launch =
           [](Launch& launch) {
             launch.environment = {"LD_PRELOAD=" QELTA_FAULTS, "QELTA_FAIL_FSYNC=1",
                                   "ASAN_OPTIONS=verify_asan_link_order=0"};
           }},

      // Read errors, injected.
      {.name = "ReadErrorAtTheDialogue",
       .steps = {answer(kAskData, "data.txt"), endInput("File data.txt cannot be read, try again")},
       .outcome = exited(255),
       .message = "File data.txt cannot be read, try again",
       .launch = injectReadError(0, 1)},
      // The dialogue's check reads the whole file; the run, going back for the "ordered" line
      // under mixed treatment, fails there.
      {.name = "ReadErrorAfterTheReportDialogue",
       .steps = upTo(kAskMultistate) +
                std::vector<Step>{answer(kAskMultistate, "3"),
                                  answer("Press Control-Break to abort\n", ""), endInput("")},
       .outcome = exited(1),
       .message = "File data.txt cannot be read",
       .data = wide + "ordered\r\n1\r\n",
       .launch = injectReadError(static_cast<int>(wide.size()) + 2, 2)},
  };

  // The break key and the signals that end a run, at each question.
  struct Wait {
    const char* name;
    std::string question;
  };
  const Wait waits[] = {{"DataName", kAskData},
                        {"ReportName", kAskReport},
                        {"Overwrite", kAskOverwrite},
                        {"Multistate", kAskMultistate},
                        {"Randomisation", kAskRandomisation}};
  struct Ending {
    const char* name;
    int signal;
    Outcome outcome;
  };
  const Ending endings[] = {{"BreakKey", SIGINT, exited(255)},
                            {"Sigterm", SIGTERM, killedBy(SIGTERM)},
                            {"Sighup", SIGHUP, killedBy(SIGHUP)},
                            {"Sigquit", SIGQUIT, killedBy(SIGQUIT)}};
  for (const Ending& ending : endings) {
    for (const Wait& wait : waits) {
      rows.push_back({.name = std::string(ending.name) + "At" + wait.name,
                      .steps = upTo(wait.question) +
                               std::vector<Step>{sendSignal(wait.question, ending.signal)},
                      .outcome = ending.outcome});
    }
    // The run is held after the counter has shown 500 replicates, until the signal comes.
    rows.push_back({.name = std::string(ending.name) + "DuringTheRandomisationTest",
                    .steps = upTo("") + std::vector<Step>{sendSignal(" 500", ending.signal)},
                    .outcome = ending.outcome,
                    .launch = [](Launch& launch) { launch.stallAfter = " 500"; }});
  }
  const std::vector<FaultRow> attacks = outputAttackRows();
  rows.insert(rows.end(), attacks.begin(), attacks.end());
  return rows;
}

class FaultTableTest : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultTableTest, EndsAsExpectedAndLosesNothing) {
  const FaultRow& row = GetParam();
  if (row.limitsMemory && kAddressSanitizer) GTEST_SKIP() << "no memory limit under the sanitizer";
  TempDir dir;
  // Readable to another user, for the rows that run as one.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  writeFile(dir.path() / "data.txt", row.data);
  row.prepare(dir.path());
  const bool reportIsAFile = !row.reportName.starts_with("/dev/");
  const fs::path report = dir.path() / row.reportName;
  std::error_code ignored;
  const bool hadReport = reportIsAFile && fs::is_regular_file(fs::symlink_status(report, ignored));
  const std::string before = hadReport ? TempDir::read(report.string()) : "";

  Launch launch{dir.path()};
  row.launch(launch);
  // A clone in a folder closed to others (mktemp -d makes one) keeps the built program out of
  // the ordinary user's reach: such a row could only fail to start.
  if (launch.asOtherUser && !qelta::testing::asOrdinaryUser([&] {
        return access(QELTA_BINARY, X_OK) == 0 && access(dir.path().c_str(), X_OK) == 0;
      })) {
    GTEST_SKIP() << "an ordinary user cannot reach " << QELTA_BINARY << " from here";
  }
  ProgramRun run(launch);
  ASSERT_TRUE(run.started());
  for (const Step& step : row.steps) {
    if (!step.prompt.empty()) {
      ASSERT_TRUE(run.waitFor(step.prompt)) << "waiting for " << step.prompt << "\n"
                                            << run.output();
    }
    step.act(run, dir.path());
  }
  const Outcome outcome = run.finish();
  // The folder is the test's again, whatever the row did to its permissions.
  if (fs::exists(dir.path() / "locked")) fs::permissions(dir.path() / "locked", fs::perms::all);

  EXPECT_EQ(outcome, row.outcome) << run.output();
  if (!row.message.empty()) {
    EXPECT_NE(run.output().find(row.message), std::string::npos) << run.output();
  }
  const std::string data = TempDir::read((dir.path() / "data.txt").string());
  const std::string expectedData =
      row.dataCutTo == 0 ? row.data : row.data.substr(0, row.dataCutTo);
  EXPECT_TRUE(data == expectedData) << "the data file changed";
  if (reportIsAFile) {
    switch (row.report) {
      case ReportAfter::Untouched:
        if (hadReport) {
          EXPECT_EQ(TempDir::read(report.string()), before);
        } else {
          EXPECT_FALSE(fs::exists(fs::symlink_status(report, ignored)));
        }
        break;
      case ReportAfter::Whole: {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report, ignored)));
        const std::string written = TempDir::read(report.string());
        EXPECT_TRUE(written.starts_with(kHeader)) << written;
        EXPECT_TRUE(written.ends_with(kReportEnd)) << written;
        break;
      }
      case ReportAfter::Absent:
        break;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  if (row.verify) row.verify(dir.path(), run.output());
}

TEST(FaultTable, AFifoWithAReaderGetsTheWholeReport) {
  TempDir dir;
  writeFile(dir.path() / "data.txt", kData);
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ProgramRun run(Launch{dir.path()});
  run.send("data.txt\nfifo\ny\n2\nn\n");
  run.closeInput();
  EXPECT_EQ(run.finish(), exited(0)) << run.output();
  std::string received;
  char buffer[4096];
  for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  close(reader);
  EXPECT_TRUE(received.starts_with(kHeader)) << received;
  EXPECT_TRUE(received.ends_with(kReportEnd)) << received;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
}

TEST(FaultTable, TheBreakKeyEndsAWriteToAFifoThatIsNotRead) {
  TempDir dir;
  writeFile(dir.path() / "data.txt", wideData());
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads: the report, far longer than a pipe holds, blocks its writer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ProgramRun run(Launch{dir.path()});
  run.send("data.txt\nfifo\ny\n2\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.signal(SIGINT);
  EXPECT_EQ(run.finish(), exited(255)) << run.output();
  close(reader);
  EXPECT_TRUE(TempDir::read(dir.file("data.txt")) == wideData());
}

// Everything after the first line, which holds the date and time of the run, without the
// line that names the seed the clock gave the randomisation test.
std::string afterTheFirstLine(const std::string& report) {
  const std::size_t end = report.find("\r\n");
  std::string rest = end == std::string::npos ? report : report.substr(end + 2);
  const std::size_t seed = rest.find("\r\nRandomisation test: ");
  if (seed != std::string::npos) rest.erase(seed, rest.find("\r\n", seed + 2) - seed);
  return rest;
}

TEST(FaultTable, TwoRunsWritingOneReportLeaveOneOfTheirReportsWhole) {
  TempDir dir;
  const std::string other = "3 4 Other\r\nP 0120\r\nQ 0?10\r\nR 1101\r\n";
  writeFile(dir.path() / "data.txt", kData);
  writeFile(dir.path() / "other.txt", other);
  const auto answers = [](const std::string& data, const std::string& report) {
    return data + "\n" + report + "\ny\n2\ny\n";
  };
  // Each run alone first, for the report it writes.
  std::string alone[2];
  const std::string names[2] = {"data.txt", "other.txt"};
  for (int i = 0; i < 2; ++i) {
    ProgramRun run(Launch{dir.path()});
    run.send(answers(names[i], "alone.txt"));
    run.closeInput();
    ASSERT_EQ(run.finish(), exited(0)) << run.output();
    alone[i] = afterTheFirstLine(TempDir::read(dir.file("alone.txt")));
    fs::remove(dir.path() / "alone.txt");
  }
  ASSERT_NE(alone[0], alone[1]);

  for (int round = 0; round < 5; ++round) {
    writeFile(dir.path() / "report.txt", kOldReport);
    ProgramRun first(Launch{dir.path()});
    ProgramRun second(Launch{dir.path()});
    first.send(answers(names[0], "report.txt"));
    second.send(answers(names[1], "report.txt"));
    first.closeInput();
    second.closeInput();
    EXPECT_EQ(first.finish(), exited(0)) << first.output();
    EXPECT_EQ(second.finish(), exited(0)) << second.output();
    const std::string report = afterTheFirstLine(TempDir::read(dir.file("report.txt")));
    EXPECT_TRUE(report == alone[0] || report == alone[1]) << report;
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(FaultTable, SixteenRunsWithoutForceOnOneNameLeaveOneReportAndReplaceNothing) {
  TempDir dir;
  writeFile(dir.path() / "data.txt", kData);
  Launch alone{dir.path()};
  alone.arguments = {"--seed", "1", "data.txt", "report.txt"};
  ProgramRun reference(alone);
  ASSERT_EQ(reference.finish(), exited(0)) << reference.output();
  const std::string expected = afterTheFirstLine(TempDir::read(dir.file("report.txt")));
  fs::remove(dir.file("report.txt"));
  std::vector<std::unique_ptr<ProgramRun>> runs;
  for (int i = 0; i < 16; ++i) {
    Launch launch{dir.path()};
    launch.arguments = {"--seed", "1", "data.txt", "report.txt"};
    runs.push_back(std::make_unique<ProgramRun>(launch));
  }
  int completed = 0;
  for (const auto& run : runs) {
    const Outcome outcome = run->finish();
    if (outcome == exited(0)) {
      ++completed;
      continue;
    }
    EXPECT_EQ(outcome, exited(2)) << run->output();
    EXPECT_NE(run->output().find("qelta3: File report.txt already exists (--force replaces it)"),
              std::string::npos)
        << run->output();
  }
  EXPECT_EQ(completed, 1);
  const std::string report = TempDir::read(dir.file("report.txt"));
  EXPECT_TRUE(report.starts_with(kHeader)) << report;
  EXPECT_EQ(afterTheFirstLine(report), expected);
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, ::testing::ValuesIn(faultRows()),
                         testing::CaseName());

}  // namespace
}  // namespace qelta
