// The width of the terminal the standard output goes to, for text laid out to fit it.
#pragma once

#include <cstddef>
#include <optional>

namespace qelta {

// The columns of the terminal on the standard output; unset when it is no terminal or does not
// tell its size.
std::optional<std::size_t> standardOutputColumns();

}  // namespace qelta
