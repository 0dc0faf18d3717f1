// The cores of the affinity mask and the cgroup's CPU quota, on Linux; elsewhere the cores
// online.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/cores.h"

namespace qelta {

namespace {

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

long long fileNumber(const std::string& path) {
  try {
    return std::stoll(fileText(path));
  } catch (...) {
    return -1;
  }
}

unsigned affinityCores() {
#ifdef __linux__
  // Masks grow until one holds every core the kernel knows of.
  for (int cores = 1024; cores <= (1 << 16); cores *= 4) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cores));
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cores));
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return static_cast<unsigned>(std::max(count, 1));
    if (errno != EINVAL) break;
  }
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) return static_cast<unsigned>(online);
  return std::max(1U, std::thread::hardware_concurrency());
}

// The tightest quota of the process's cgroup and the cgroups above it; 0 when none is set.
unsigned quotaCores() {
  unsigned tightest = 0;
  const auto take = [&](unsigned cores) {
    if (cores != 0 && (tightest == 0 || cores < tightest)) tightest = cores;
  };
  const std::string root = "/sys/fs/cgroup";
  std::string folder = cgroupFolder(fileText("/proc/self/cgroup"));
  if (!folder.empty()) {
    for (;;) {
      take(coresOfCpuMax(fileText(root + folder + "/cpu.max")));
      if (folder.empty() || folder == "/") break;
      const std::size_t slash = folder.rfind('/');
      folder = slash == std::string::npos || slash == 0 ? std::string() : folder.substr(0, slash);
    }
  }
  take(coresOfQuota(fileNumber(root + "/cpu/cpu.cfs_quota_us"),
                    fileNumber(root + "/cpu/cpu.cfs_period_us")));
  return tightest;
}

}  // namespace

unsigned usableCores() {
  static const unsigned cores = [] {
    const unsigned affinity = affinityCores();
    const unsigned quota = quotaCores();
    return std::max(1U, quota == 0 ? affinity : std::min(affinity, quota));
  }();
  return cores;
}

}  // namespace qelta
