// The cores of the process's affinity mask on Windows; all the processors of every group when
// the mask leaves none out (a mask covers one group of at most 64).
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "platform/cores.h"

namespace qelta {

unsigned usableCores() {
  static const unsigned cores = [] {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
      const auto count = static_cast<unsigned>(std::bitset<64>(process).count());
      if (process != system) return count;
      return std::max(count, static_cast<unsigned>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
    }
    return std::max(1U, std::thread::hardware_concurrency());
  }();
  return cores;
}

}  // namespace qelta
