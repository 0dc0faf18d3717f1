// The cores this process may run on, which decide how many threads a run starts: the cores of
// its affinity mask (taskset, a cluster job's allotted cores), and no more than its cgroup's CPU
// quota allows where one is set. The machine's core count alone would oversubscribe both.
#pragma once

#include <string>
#include <string_view>

namespace qelta {

// At least 1.
unsigned usableCores();

// The cores a cgroup v2 "cpu.max" text allows ("max 100000" or "150000 100000"): the quota over
// the period, rounded up. 0 when it sets no limit or cannot be read.
unsigned coresOfCpuMax(std::string_view cpuMax);
// The same for a cgroup v1 quota and period in microseconds; a quota of -1 is no limit.
unsigned coresOfQuota(long long quota, long long period);
// The process's cgroup v2 folder from the text of /proc/self/cgroup (its "0::" line), or empty.
std::string cgroupFolder(std::string_view selfCgroup);

}  // namespace qelta
