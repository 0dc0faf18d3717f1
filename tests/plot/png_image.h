// Reads the PNG files a renderer writes (8-bit grey, RGB or RGBA, not interlaced) into RGBA
// pixels, so tests can look at what a real renderer drew without an imaging library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelta::testing {

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // row after row, four bytes a pixel

  // How many pixels within the rectangle have exactly the colour "#RRGGBB" and are opaque.
  std::size_t countColour(std::string_view hex, std::uint32_t left = 0, std::uint32_t top = 0,
                          std::uint32_t right = UINT32_MAX,
                          std::uint32_t bottom = UINT32_MAX) const;
};

// The image, or nothing with `error` saying why.
std::optional<PngImage> decodePng(std::string_view file, std::string& error);

}  // namespace qelta::testing
