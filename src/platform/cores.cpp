// Reading the CPU limits of a cgroup from the texts the kernel gives.
#include "platform/cores.h"

#include <charconv>

namespace qelta {

namespace {

// Parses cgroup texts already held in memory and turns a quota and its period into whole cores,
// with 0 meaning that no limit applies. The cpu.max text is split into its two numbers and handed
// to coresOfQuota, which does the rounding and capping.
bool readNumber(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

unsigned coresOfQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  // Adding period - 1 rounds a part core up: 150000 over 100000 gives 249999 / 100000 = 2.
  const long long cores = (quota + period - 1) / period;
  return cores > 65535 ? 65535U : static_cast<unsigned>(cores);
}

unsigned coresOfCpuMax(std::string_view cpuMax) {
  cpuMax = trimmed(cpuMax);
  const std::size_t blank = cpuMax.find(' ');
  if (blank == std::string_view::npos) return 0;
  long long quota = 0;
  long long period = 0;
  if (!readNumber(cpuMax.substr(0, blank), quota) ||
      !readNumber(trimmed(cpuMax.substr(blank + 1)), period)) {
    return 0;  // "max": no limit
  }
  return coresOfQuota(quota, period);
}

std::string cgroupFolder(std::string_view selfCgroup) {
  while (!selfCgroup.empty()) {
    const std::size_t end = selfCgroup.find('\n');
    // On a last line without a newline, end is npos and substr takes all that is left.
    const std::string_view line = selfCgroup.substr(0, end);
    if (line.starts_with("0::")) return std::string(trimmed(line.substr(3)));
    if (end == std::string_view::npos) break;
    selfCgroup.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace qelta
