// The cores the process may use, and the cgroup texts that limit them.
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <thread>

namespace qelta {
namespace {

// Checks how quota numbers and cgroup texts become a core count or a folder, where 0 or an empty
// string means that none was found, and that the count for the running machine stays within
// bounds.
TEST(CoresTest, CpuMaxGivesTheQuotaOverThePeriodRoundedUp) {
  struct Case {
    const char* text;
    unsigned cores;
  };
  // 150000 over 100000 is 1.5 and gives 2; unreadable, negative or zero-period texts give 0.
  const Case cases[] = {
      {"max 100000\n", 0},      {"200000 100000\n", 2}, {"150000 100000", 2},
      {"50000 100000\n", 1},    {"100000 100000", 1},   {"", 0},
      {"garbage", 0},           {"-1 100000", 0},       {"100000 0", 0},
      {"1600000 100000\n", 16},
  };
  for (const Case& c : cases) EXPECT_EQ(coresOfCpuMax(c.text), c.cores) << c.text;
}

TEST(CoresTest, AVersionOneQuotaOfMinusOneIsNoLimit) {
  EXPECT_EQ(coresOfQuota(-1, 100000), 0u);
  EXPECT_EQ(coresOfQuota(250000, 100000), 3u);
  EXPECT_EQ(coresOfQuota(100000, -1), 0u);
}

TEST(CoresTest, TheCgroupFolderIsThatOfTheUnifiedHierarchy) {
  EXPECT_EQ(cgroupFolder("0::/user.slice/session-1.scope\n"), "/user.slice/session-1.scope");
  // Only the "0::" line counts, wherever it stands.
  EXPECT_EQ(cgroupFolder("12:cpu,cpuacct:/docker/abc\n0::/\n"), "/");
  EXPECT_EQ(cgroupFolder("12:cpu,cpuacct:/docker/abc\n"), "");
  EXPECT_EQ(cgroupFolder(""), "");
}

TEST(CoresTest, NoMoreCoresThanTheMachineHasAndAtLeastOne) {
  const unsigned cores = usableCores();
  EXPECT_GE(cores, 1u);
  const unsigned machine = std::thread::hardware_concurrency();
  // The library may return 0 for an unknown count, which bounds nothing.
  if (machine != 0) {
    EXPECT_LE(cores, machine);
  }
}

}  // namespace
}  // namespace qelta
