// An SVG document drawn by a real renderer (rsvg-convert of librsvg) and read back as pixels.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "plot/png_image.h"
#include "support/temp_dir.h"

namespace qelta::testing {

// The picture, or nothing with `error` holding what the renderer or the PNG reader said.
inline std::optional<PngImage> renderSvg(std::string_view document, std::string& error) {
  TempDir dir;
  const std::string svg = dir.write("picture.svg", document);
  const std::string png = dir.file("picture.png");
  const std::string messages = dir.file("messages.txt");
  const std::string command =
      "rsvg-convert --format=png --output='" + png + "' '" + svg + "' 2>'" + messages + "'";
  const int status = std::system(command.c_str());
  const std::string said = TempDir::read(messages);
  if (status != 0 || !said.empty()) {
    error = "rsvg-convert (status " + std::to_string(status) + "): " + said;
    return std::nullopt;
  }
  return decodePng(TempDir::read(png), error);
}

}  // namespace qelta::testing
