// A small inflater (stored, fixed and dynamic Huffman blocks, after the zlib header) and the
// PNG filters. Slow but plain: the test images are a few hundred thousand pixels.
#include "plot/png_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qelta::testing {
namespace {

// Turns the bytes of a PNG file into RGBA pixels and counts pixels of a given colour in them.
// decodePng walks the chunks, joins the compressed parts, has inflateZlib unpack them, then undoes
// the filter of each row and widens each pixel to four bytes. inflateZlib and its helpers share
// one BitReader by reference, so every read moves the same position and the order of reads is the
// format itself. Failures travel up as -1 or false until decodePng turns them into a message.
class BitReader {
 public:
  explicit BitReader(std::string_view data) : data_(data) {}
  bool failed() const { return failed_; }
  // The first bit read becomes the lowest bit of the value. With a first byte of 6 (binary 110),
  // bits(1) gives 0 and bits(2) then gives 3. Past the end it gives 0 and sets the failure flag,
  // so a caller must ask failed() before relying on the value.
  std::uint32_t bits(int count) {
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k) {
      if (at_ >= data_.size()) {
        failed_ = true;
        return 0;
      }
      const auto byte = static_cast<unsigned char>(data_[at_]);
      value |= static_cast<std::uint32_t>((byte >> bit_) & 1u) << k;
      if (++bit_ == 8) bit_ = 0, ++at_;
    }
    return value;
  }
  // Drops what is left of a byte already begun; on a byte boundary nothing moves.
  void alignToByte() {
    if (bit_ != 0) bit_ = 0, ++at_;
  }
  // Counted from the start of the view the reader was given, which for inflateZlib lies two bytes
  // into its data.
  std::size_t position() const { return at_; }
  void skip(std::size_t bytes) { at_ += bytes; }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
  int bit_ = 0;
  // Never reset, so one check after several reads covers them all.
  bool failed_ = false;
};

// A canonical Huffman code from its code lengths, decoded bit by bit.
struct Huffman {
  // How many symbols have a code of each length; a length must be below 16. The vector after it
  // holds the symbols ordered by code length, then by value.
  std::array<std::uint16_t, 16> counts{};
  std::vector<std::uint16_t> symbols;

  explicit Huffman(const std::vector<std::uint8_t>& lengths) {
    for (const auto length : lengths) ++counts[length];
    // Length 0 means the symbol has no code; counting those would shift every offset below.
    counts[0] = 0;
    std::array<std::uint16_t, 16> offsets{};
    for (std::size_t k = 1; k < 16; ++k)
      offsets[k] = static_cast<std::uint16_t>(offsets[k - 1] + counts[k - 1]);
    symbols.resize(lengths.size());
    // Going up through the symbols keeps equal lengths in order of value, which a canonical code
    // relies on. Lengths {2, 1, 3, 3} give offsets 0, 1, 2 for lengths 1 to 3 and the symbols 1,
    // 0, 2, 3, whose codes are 0, 10, 110 and 111.
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
      if (lengths[symbol] != 0)
        symbols[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }

  // The bits of a code arrive highest first, so they are taken one at a time. For each length,
  // first is the lowest code and index its place in symbols. With the lengths {2, 1, 3, 3} and the
  // bits 1, 0: at length 1 the code 1 is too large, index becomes 1 and first 2; at length 2 the
  // code is 2 and symbols[1] gives 0. The result is -1 when no length up to 15 fits.
  int decode(BitReader& in) const {
    int code = 0;
    int first = 0;
    int index = 0;
    for (std::size_t length = 1; length < 16; ++length) {
      code |= static_cast<int>(in.bits(1));
      const int count = counts[length];
      if (code - count < first) return symbols[static_cast<std::size_t>(index + (code - first))];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
      if (in.failed()) return -1;
    }
    return -1;
  }
};

// Indexed by symbol minus 257: the shortest length of the symbol, and in the next table how many
// extra bits are added to it. Symbol 266 has base 13 and one extra bit, so it stands for 13 or 14.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances: symbol 4 has base 5 and one extra bit, so 5 or 6.
constexpr std::array<std::uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                      4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                      9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Appends to out until the end symbol 256. Since out also holds the earlier blocks, a distance may
// reach back into them.
bool inflateBlock(BitReader& in, const Huffman& literals, const Huffman& distances,
                  std::string& out) {
  for (;;) {
    const int symbol = literals.decode(in);
    if (symbol < 0) return false;
    if (symbol < 256) {
      out += static_cast<char>(symbol);
    } else if (symbol == 256) {
      return true;
    } else {
      const auto lengthIndex = static_cast<std::size_t>(symbol - 257);
      // Symbols 286 and 287 have codes in the fixed block but no length.
      if (lengthIndex >= kLengthBase.size()) return false;
      const std::size_t length = kLengthBase[lengthIndex] + in.bits(kLengthExtra[lengthIndex]);
      const int distanceSymbol = distances.decode(in);
      if (distanceSymbol < 0 || distanceSymbol >= 30) return false;
      const auto d = static_cast<std::size_t>(distanceSymbol);
      const std::size_t distance = kDistanceBase[d] + in.bits(kDistanceExtra[d]);
      // A distance beyond the start of the output has nothing to copy.
      if (distance > out.size() || in.failed()) return false;
      // Byte by byte, because the source may overlap what is being written: "ab" with distance 1
      // and length 3 becomes "abbbb".
      for (std::size_t k = 0; k < length; ++k) out += out[out.size() - distance];
    }
  }
}

bool inflateZlib(std::string_view data, std::string& out) {
  if (data.size() < 2) return false;
  // Passes over the two bytes of the zlib header.
  BitReader in(data.substr(2));
  for (bool last = false; !last;) {
    last = in.bits(1) == 1;
    const std::uint32_t type = in.bits(2);
    if (type == 0) {
      // A stored block starts its length on a byte boundary.
      in.alignToByte();
      const std::uint32_t length = in.bits(16);
      // The complement of the length, read only to move past it.
      in.bits(16);
      // The reader's position leaves out the two header bytes, while data includes them.
      const std::size_t start = in.position() + 2;
      if (start + length > data.size()) return false;
      out.append(data.substr(start, length));
      in.skip(length);
    } else if (type == 1) {
      // The fixed code: 8 bits for symbols 0 to 143, 9 up to 255, 7 up to 279 and 8 for the rest,
      // with 5 bits for every distance.
      std::vector<std::uint8_t> lengths(288, 8);
      std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
      std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
      if (!inflateBlock(in, Huffman(lengths), Huffman(std::vector<std::uint8_t>(30, 5)), out))
        return false;
    } else if (type == 2) {
      const std::uint32_t literalCount = in.bits(5) + 257;
      const std::uint32_t distanceCount = in.bits(5) + 1;
      const std::uint32_t codeCount = in.bits(4) + 4;
      // The order in which the lengths are sent; those beyond codeCount are left out and stay 0.
      constexpr std::array<std::uint8_t, 19> kOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};
      std::vector<std::uint8_t> codeLengths(19, 0);
      for (std::uint32_t k = 0; k < codeCount; ++k)
        codeLengths[kOrder[k]] = static_cast<std::uint8_t>(in.bits(3));
      const Huffman codes(codeLengths);
      // Literal and distance lengths form one sequence, and a repeat may run across the border, so
      // they are split only once complete.
      std::vector<std::uint8_t> lengths;
      while (lengths.size() < literalCount + distanceCount) {
        const int symbol = codes.decode(in);
        if (symbol < 0) return false;
        if (symbol < 16) {
          lengths.push_back(static_cast<std::uint8_t>(symbol));
        } else {
          // Stays 0 for symbols 17 and 18, which write runs of zeros; only 16 repeats the length
          // before it.
          std::uint8_t repeated = 0;
          std::uint32_t times = 0;
          if (symbol == 16) {
            if (lengths.empty()) return false;
            repeated = lengths.back();
            times = 3 + in.bits(2);
          } else if (symbol == 17) {
            times = 3 + in.bits(3);
          } else {
            times = 11 + in.bits(7);
          }
          lengths.insert(lengths.end(), times, repeated);
        }
      }
      // The last repeat can overshoot the wanted number.
      if (lengths.size() != literalCount + distanceCount) return false;
      const std::vector<std::uint8_t> literalLengths(lengths.begin(),
                                                     lengths.begin() + literalCount);
      const std::vector<std::uint8_t> distanceLengths(lengths.begin() + literalCount,
                                                      lengths.end());
      if (!inflateBlock(in, Huffman(literalLengths), Huffman(distanceLengths), out)) return false;
    } else {
      return false;
    }
    if (in.failed()) return false;
  }
  return true;
}

// The caller must make sure that four bytes follow at. The bytes 0, 0, 1, 44 give 300.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. For 10, 20, 12 the target is
// 18, the distances are 8, 2 and 6, and the answer is 20.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::size_t PngImage::countColour(std::string_view hex, std::uint32_t left, std::uint32_t top,
                                  std::uint32_t right, std::uint32_t bottom) const {
  // Any other form of colour counts as no pixel found.
  if (hex.size() != 7 || hex[0] != '#') return 0;
  const auto channel = [&](std::size_t at) {
    return static_cast<std::uint8_t>(
        std::strtoul(std::string(hex.substr(at, 2)).c_str(), nullptr, 16));
  };
  const std::uint8_t r = channel(1), g = channel(3), b = channel(5);
  std::size_t count = 0;
  // The right and bottom edges are exclusive and clipped to the image, so the default of
  // UINT32_MAX means up to the edge.
  for (std::uint32_t y = top; y < std::min(bottom, height); ++y) {
    for (std::uint32_t x = left; x < std::min(right, width); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      if (rgba[at] == r && rgba[at + 1] == g && rgba[at + 2] == b && rgba[at + 3] == 255) ++count;
    }
  }
  return count;
}

std::optional<PngImage> decodePng(std::string_view file, std::string& error) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (file.substr(0, 8) != kSignature) return error = "no PNG signature", std::nullopt;
  PngImage image;
  int colourType = -1;
  std::string compressed;
  // Twelve bytes surround each body: length, type and a checksum that is skipped.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian(file, at);
    const std::string_view type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) return error = "chunk cut short", std::nullopt;
    const std::string_view body = file.substr(at + 8, length);
    if (type == "IHDR") {
      if (length < 13) return error = "short header", std::nullopt;
      image.width = bigEndian(body, 0);
      image.height = bigEndian(body, 4);
      colourType = static_cast<unsigned char>(body[9]);
      if (body[8] != 8 || body[12] != 0) return error = "not 8-bit or interlaced", std::nullopt;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several chunks at any byte, so it is joined before
      // inflating.
      compressed.append(body);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  // Without a header chunk colourType is still -1 and ends here as unsupported too.
  const std::size_t channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
  if (channels == 0) return error = "unsupported colour type", std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > 20000 || image.height > 20000)
    return error = "unreasonable size", std::nullopt;
  std::string raw;
  if (!inflateZlib(compressed, raw)) return error = "bad compressed data", std::nullopt;
  const std::size_t stride = image.width * channels;
  // Each row has one filter byte before its samples: 2 by 3 pixels in RGB need (6 + 1) * 3 = 21
  // bytes.
  if (raw.size() < (stride + 1) * image.height)
    return error = "too little image data", std::nullopt;
  // The filters take the row above the first one as zeros.
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> current(stride, 0);
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::size_t rowStart = y * (stride + 1);
    const auto filter = static_cast<unsigned char>(raw[rowStart]);
    for (std::size_t k = 0; k < stride; ++k) {
      const int x = static_cast<unsigned char>(raw[rowStart + 1 + k]);
      // The left neighbour is already unfiltered because k goes upwards; the first pixel of a row
      // has none and uses 0.
      const int a = k >= channels ? current[k - channels] : 0;
      const int b = previous[k];
      const int c = k >= channels ? previous[k - channels] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = paeth(a, b, c);
          break;
        default:
          return error = "bad filter", std::nullopt;
      }
      // Filters work modulo 256: 250 with a prediction of 10 gives 4.
      current[k] = static_cast<std::uint8_t>((x + predicted) & 0xFF);
    }
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      const std::uint8_t* source = &current[x * channels];
      pixel[0] = source[0];
      pixel[1] = channels >= 3 ? source[1] : source[0];
      pixel[2] = channels >= 3 ? source[2] : source[0];
      pixel[3] = channels == 4 ? source[3] : 255;
    }
    // The finished row becomes the row above; the old one is overwritten before it is read again.
    previous.swap(current);
  }
  return image;
}

}  // namespace qelta::testing
