// Whole-or-nothing output files: what ends up at the name, and that no temporary file is left.
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/temp_dir.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Writes to plain files, links, folders, FIFOs, devices and the standard output, then checks the
// contents and the folder's listing, where a leftover temporary file would appear as an extra
// name. The listing is sorted because the directory iterator promises no order. Changes that would
// disturb the test process, such as a size limit, another user or a redirected output, are made in
// a forked child, whose exit status is 0 for success and otherwise tells which step failed.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process (for process-wide settings such as limits and the standard
// output) and returns its exit status, or -1 when it did not exit normally.
int inChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // `_exit` ends the child without running exit handlers or flushing buffers copied from the
  // parent, and keeps it from going on with the remaining tests.
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(WriteWholeFile, CreatesANewFileWithTheModeOfANewFile) {
  TempDir dir;
  // A mask of 027 turns the usual 0666 into 0640, the mode expected below.
  const mode_t previous = ::umask(027);
  std::string error;
  // The result is kept until the mask is restored, since a failing `ASSERT_TRUE` would leave the
  // test with the mask still changed.
  const bool written = writeWholeFile(dir.file("out.txt"), "one\r\ntwo\r\n", error);
  ::umask(previous);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(TempDir::read(dir.file("out.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(fs::status(dir.file("out.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteWholeFile, ReplacesAnExistingFileWhole) {
  TempDir dir;
  // Much longer than the new contents, so any tail left from the old file would show.
  dir.write("out.txt", std::string(100000, 'x'));
  std::string error;
  ASSERT_TRUE(writeWholeFile(dir.file("out.txt"), "short", error)) << error;
  EXPECT_EQ(TempDir::read(dir.file("out.txt")), "short");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteWholeFile, ReplacesALinkAtTheNameAndNeverItsTarget) {
  TempDir dir;
  dir.write("data.txt", "precious");
  fs::create_symlink(dir.file("data.txt"), dir.file("link.txt"));
  // The target doesn't exist; the listing at the end also proves that writing through the link did
  // not create it.
  fs::create_symlink(dir.file("nowhere.txt"), dir.file("dangling.txt"));
  std::string error;
  ASSERT_TRUE(writeWholeFile(dir.file("link.txt"), "report", error)) << error;
  ASSERT_TRUE(writeWholeFile(dir.file("dangling.txt"), "other", error)) << error;
  EXPECT_EQ(TempDir::read(dir.file("data.txt")), "precious");
  EXPECT_FALSE(fs::is_symlink(dir.file("link.txt")));
  EXPECT_EQ(TempDir::read(dir.file("link.txt")), "report");
  EXPECT_EQ(TempDir::read(dir.file("dangling.txt")), "other");
  EXPECT_EQ(namesIn(dir.path()),
            (std::vector<std::string>{"dangling.txt", "data.txt", "link.txt"}));
}

// `reason` is the text expected after the target and ": ", compared exactly.
struct RefusedCase {
  const char* name;
  const char* target;  // relative to the test's folder
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
  *out << refused.name;
}

class WriteWholeFileRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WriteWholeFileRefuses, WithTheNameAndTheReasonAndLeavesNothing) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  ::mkfifo(dir.file("fifo").c_str(), 0600);
  const std::string target = dir.file(GetParam().target);
  std::string error;
  // For the FIFO nobody has the reading end open, so the call has to fail rather than wait for a
  // reader.
  EXPECT_FALSE(writeWholeFile(target, "contents", error));
  EXPECT_EQ(error, target + ": " + GetParam().reason);
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fifo", "folder"}));
  // A temporary file made inside the folder would not show in the listing above.
  EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteWholeFileRefuses,
    ::testing::Values(RefusedCase{"Folder", "folder", "is a folder"},
                      RefusedCase{"FolderWithSlash", "folder/", "is a folder"},
                      RefusedCase{"MissingFolder", "absent/out.txt", "No such file or directory"},
                      RefusedCase{"FileAsFolder", "fifo/out.txt", "Not a directory"},
                      RefusedCase{"FifoWithoutReader", "fifo", "no process is reading this FIFO"}),
    testing::CaseName());

TEST(WriteWholeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  dir.write("out.txt", "old report");
  const int status = inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Writing 1000 bytes breaks the limit of 100. The signal sent for this would by default kill
    // the process, so it is ignored and the write fails with an error instead. The hard limit is
    // lowered too, which an ordinary process can't undo, hence the child.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (writeWholeFile(dir.file("out.txt"), std::string(1000, 'n'), error)) return 1;
    return error == dir.file("out.txt") + ": File too large" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TempDir::read(dir.file("out.txt")), "old report");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(WriteWholeFile, LeavesAFileThatMayNotBeWritten) {
  TempDir dir;
  // Everyone may create and rename files in the folder, so a rename over the locked file would
  // succeed. The refusal must therefore come from the mode of the file itself.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string locked = dir.write("locked.txt", "keep");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Run as another user when the tests run as root, whom no permission stops.
  const int status = inChild([&] {
    // The group is changed first, because after giving up root the process may no longer change
    // it.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
    std::string error;
    if (writeWholeFile(locked, "replaced", error)) return 1;
    return error == locked + ": Permission denied" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TempDir::read(locked), "keep");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"locked.txt"});
}

TEST(WriteWholeFile, WritesCharacterDevicesDirectly) {
  std::string error;
  EXPECT_TRUE(writeWholeFile("/dev/null", "gone", error)) << error;
  // Still a device, so no plain file was renamed over it.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // This device can be opened, but every write to it fails for lack of space.
  EXPECT_FALSE(writeWholeFile("/dev/full", "never", error));
  EXPECT_EQ(error, "/dev/full: No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(WriteWholeFile, WritesAFifoThatIsReadDirectly) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for reading blocks until a writer opens it, so the reader needs a thread of its
  // own.
  std::thread reader([&] { received = TempDir::read(fifo); });
  // The reader has the FIFO open once a non-blocking writer can open it.
  std::string error;
  bool written = false;
  // The reader may not have reached its open yet, so refused writes are repeated, up to 2000 times
  // a millisecond apart.
  for (int attempt = 0; attempt < 2000 && !written; ++attempt) {
    written = writeWholeFile(fifo, "through the pipe", error);
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // After failed attempts the reader may still be waiting. Opening and closing the writing end
  // gives it an end of file, without which `join` could hang.
  if (!written) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  reader.join();
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(WriteWholeFile, DashIsTheStandardOutput) {
  TempDir dir;
  const std::string captured = dir.file("stdout.txt");
  const int status = inChild([&] {
    // Takes the place of descriptor 1 in the child only; status 3 means that this preparation
    // failed, not the write.
    const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) return 3;
    std::string error;
    return writeWholeFile("-", "to the standard output", error) ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TempDir::read(captured), "to the standard output");
}

TEST(WriteWholeFile, DevStdoutAppendsToWhatTheShellOpened) {
  TempDir dir;
  const std::string captured = dir.write("log.txt", "earlier lines\n");
  const int status = inChild([&] {
    // Opened for appending and without truncation, as a shell does for `>>`. Replacing or
    // truncating the file would lose the earlier line, which is expected first in the result.
    const int fd = ::open(captured.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) return 3;
    std::string error;
    return writeWholeFile("/dev/stdout", "the report\n", error) &&
                   writeWholeFile("/proc/self/fd/1", "and more\n", error)
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TempDir::read(captured), "earlier lines\nthe report\nand more\n");
}

TEST(OutputFile, DiscardedOrDestroyedLeavesTheOldFile) {
  TempDir dir;
  dir.write("out.txt", "old");
  std::string error;
  {
    // Goes out of scope without a commit, so its destructor has to clean up.
    OutputFile file;
    ASSERT_TRUE(file.open(dir.file("out.txt"), error)) << error;
    EXPECT_TRUE(file.replacesByRename());
    ASSERT_TRUE(file.write("new", error)) << error;
    // The old file and the temporary one beside it.
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
  }
  OutputFile discarded;
  ASSERT_TRUE(discarded.open(dir.file("out.txt"), error)) << error;
  ASSERT_TRUE(discarded.write("new", error)) << error;
  discarded.discard();
  // One check for both ways of giving up, by destructor and by `discard`.
  EXPECT_EQ(TempDir::read(dir.file("out.txt")), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, RemoveTemporaryOutputsRemovesWhatIsNotCommitted) {
  TempDir dir;
  std::string error;
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.open(dir.file("a.txt"), error)) << error;
  ASSERT_TRUE(second.open(dir.file("b.txt"), error)) << error;
  EXPECT_EQ(namesIn(dir.path()).size(), 2u);
  // Both objects are still alive here, so the empty folder is the work of this call and not of
  // their destructors.
  removeTemporaryOutputs();
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace qelta
