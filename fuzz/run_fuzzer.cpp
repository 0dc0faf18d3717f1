// libFuzzer entry: each input is the contents of a data file, and the whole program runs on it
// with scripted answers. The files live in a private folder under /tmp, made once per process,
// so that their names stay well inside the 40 characters a typed file name may hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

// The 999 replicates of the randomisation test would dominate the time spent on large inputs.
constexpr std::size_t kLargestRandomisedInput = 2048;

struct Workspace {
  std::string folder;
  std::string dataFile;
  std::string reportFile;
};

Workspace* workspace = nullptr;

void removeWorkspace() {
  if (workspace == nullptr) return;
  std::remove(workspace->dataFile.c_str());
  std::remove(workspace->reportFile.c_str());
  rmdir(workspace->folder.c_str());
}

const Workspace& theWorkspace() {
  if (workspace != nullptr) return *workspace;
  char folder[] = "/tmp/qelta-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("qelta_fuzz: cannot create a temporary folder");
    std::abort();
  }
  workspace =
      new Workspace{folder, std::string(folder) + "/data.txt", std::string(folder) + "/report.txt"};
  std::atexit(removeWorkspace);
  return *workspace;
}

bool writeDataFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The answers after the two file names. The first is meant for the multistate menu and the
// second for the randomisation question, but a data file decides which questions come: when
// there is no menu, its answer is the wrong one for the randomisation question and is asked
// again; the empty lines serve the waits after errors in the list of ordered characters.
std::vector<std::string> answers(const Workspace& files, const std::uint8_t* data,
                                 std::size_t size) {
  const std::uint8_t first = size > 0 ? data[0] : 0;
  const std::uint8_t second = size > 1 ? data[1] : 0;
  const std::string menu(1, static_cast<char>('1' + first % 3));
  const std::string test = size < kLargestRandomisedInput && second % 2 == 0 ? "y" : "n";
  return {files.dataFile, files.reportFile, menu, test, "", "", test};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Workspace& files = theWorkspace();
  // A report left by the previous input would bring up the overwrite question.
  std::remove(files.reportFile.c_str());
  if (!writeDataFile(files.dataFile, data, size)) {
    std::perror("qelta_fuzz: cannot write the data file");
    std::abort();
  }
  qelta::testing::ScriptedConsole console(answers(files, data, size),
                                          qelta::testing::Shown::Dropped);
  qelta::testing::FixedClock clock;
  const int status = qelta::runAnalysis(console, clock);
  if (status != qelta::kExitCompleted && status != qelta::kExitAbandoned &&
      status != qelta::kExitReportFailed) {
    std::fprintf(stderr, "qelta_fuzz: unexpected exit status %d\n", status);
    std::abort();
  }
  return 0;
}
