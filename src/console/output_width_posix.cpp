// The terminal's width asked of the terminal driver.
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/output_width.h"

namespace qelta {

std::optional<std::size_t> standardOutputColumns() {
  if (isatty(STDOUT_FILENO) == 0) return std::nullopt;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return size.ws_col;
}

}  // namespace qelta
