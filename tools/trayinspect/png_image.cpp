/*
 * Turns a picture into PNG bytes held in memory. EncodePng lays the pixels out as rows, Deflate
 * compresses them through the bit writer, and the result, framed by a two-byte zlib header and an
 * Adler-32 sum, becomes the one IDAT chunk. Chunk gives each part its length and CRC. Everything
 * is appended to strings in file order, and the helpers share no state beyond the constant tables
 * and the CRC table.
 */
#include "png_image.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace trayinspect {
namespace {

// Deflate's length and distance codes: the smallest value of each code and its extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kHashBits = 15;
// Bounds the candidates tried at one position, so that long runs of equal bytes, whose hash chains
// grow with the run, don't make the search quadratic.
constexpr int kMaxChain = 64;

// Bits in the order deflate packs them: the first bit is a byte's lowest.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      Bit((value >> i) & 1u);
    }
  }
  // A Huffman code goes out from its highest bit.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
      Bit((code >> i) & 1u);
    }
  }
  void Flush() {
    // Bit calls this at each full byte and Deflate once at the end. A partial last byte keeps
    // zeros in its unused high bits, and a stream that ends on a byte boundary gets no extra byte.
    if (count_ > 0) {
      out_.push_back(static_cast<char>(byte_));
      byte_ = 0;
      count_ = 0;
    }
  }

 private:
  void Bit(std::uint32_t bit) {
    byte_ |= static_cast<std::uint8_t>(bit << count_);
    if (++count_ == 8) {
      Flush();
    }
  }
  std::string& out_;
  std::uint8_t byte_ = 0;
  int count_ = 0;
};

// A literal or length symbol in the fixed code.
void Symbol(BitWriter& bits, std::uint32_t symbol) {
  // The four ranges differ in code length: literal 200 goes out as 0x1c8 in 9 bits, symbol 285 as
  // 0xc5 in 8.
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xc0 + symbol - 280, 8);
  }
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below the smallest base the searches
// would step past the tables' start. Length 20 gives base 19, so symbol 269 and the extra value 1
// in 2 bits. Distance 300 gives base 257, so code 16 and the extra value 43 in 7 bits.
void Match(BitWriter& bits, std::size_t length, std::size_t distance) {
  std::size_t code = kLengthBase.size() - 1;
  while (kLengthBase[code] > length) {
    --code;
  }
  Symbol(bits, static_cast<std::uint32_t>(257 + code));
  bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  code = kDistanceBase.size() - 1;
  while (kDistanceBase[code] > distance) {
    --code;
  }
  // Distance codes have a fixed 5 bits and go out highest bit first like other codes, while the
  // extra bits after them go lowest first.
  bits.Code(static_cast<std::uint32_t>(code), 5);
  bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[code]), kDistanceExtra[code]);
}

std::uint32_t HashAt(const std::string& data, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[at + i]); };
  const std::uint32_t key = (static_cast<std::uint32_t>(byte(0)) << 16) |
                            (static_cast<std::uint32_t>(byte(1)) << 8) | byte(2);
  // The product wraps at 32 bits and its top 15 bits index the head table. Different byte triples
  // may share a hash; the search compares the bytes themselves, so a collision costs only time.
  return (key * 2654435761u) >> (32 - kHashBits);
}

// One final block with the fixed codes; each match is the longest of the last positions with the
// same three bytes ahead.
std::string Deflate(const std::string& data) {
  std::string out;
  BitWriter bits(out);
  bits.Bits(1, 1);                                                // the final block
  bits.Bits(1, 2);                                                // fixed codes
  std::vector<std::size_t> head(std::size_t{1} << kHashBits, 0);  // position + 1, 0 for none
  std::vector<std::size_t> previous(data.size(), 0);
  const auto remember = [&](std::size_t at) {
    if (at + kMinMatch <= data.size()) {
      const std::uint32_t hash = HashAt(data, at);
      // Links to the older position with this hash, so a chain runs from the newest position to
      // the oldest.
      previous[at] = head[hash];
      head[hash] = at + 1;
    }
  };
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (at + kMinMatch <= data.size()) {
      // Keeps the comparison inside the data. The candidate lies before the current position, so
      // it needs no bound of its own.
      const std::size_t limit = std::min(kMaxMatch, data.size() - at);
      std::size_t candidate = head[HashAt(data, at)];
      for (int chain = 0; candidate != 0 && chain < kMaxChain; ++chain) {
        const std::size_t from = candidate - 1;
        // Later candidates in the chain are older still, so none of them can be in reach.
        if (at - from > kWindow) {
          break;
        }
        std::size_t length = 0;
        // The match may run into the bytes it is producing: in a long run of one byte value,
        // distance 1 can give a length of 258.
        while (length < limit && data[from + length] == data[at + length]) {
          ++length;
        }
        // Strictly longer, so among equal lengths the nearest wins, which never needs more
        // distance bits.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - from;
          if (length == limit) {
            break;
          }
        }
        candidate = previous[from];
      }
    }
    if (bestLength >= kMinMatch) {
      Match(bits, bestLength, bestDistance);
      // Positions inside the match are entered too, in rising order, so that later matches can
      // start there.
      for (std::size_t i = 0; i < bestLength; ++i) {
        remember(at + i);
      }
      at += bestLength;
    } else {
      // The cast keeps bytes from 0x80 up from turning into huge symbols where char is signed.
      Symbol(bits, static_cast<std::uint8_t>(data[at]));
      remember(at);
      ++at;
    }
  }
  Symbol(bits, 256);  // the end of the block
  bits.Flush();
  return out;
}

std::uint32_t Adler32(const std::string& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : data) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::uint32_t Crc32(const std::string& data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t = {};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  for (const char c : data) {
    crc = table[(crc ^ static_cast<std::uint8_t>(c)) & 0xffu] ^ (crc >> 8);
  }
  return crc ^ 0xffffffffu;
}

void BigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xffu));
  }
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC covers the type as well; IEND thus has length
  // 0 and a CRC over its four letters.
  BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + data;
  out += typed;
  BigEndian(out, Crc32(typed));
}

}  // namespace

std::string EncodePng(const RgbImage& image) {
  // The sign tests come first, since a negative size cast to size_t would turn huge.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return {};
  }
  // Each row: filter type 0 (none), then red, green and blue of each pixel.
  std::string rows;
  // One filter byte per row besides three per pixel: a 3 by 2 picture takes 20 bytes.
  rows.reserve(image.pixels.size() * 3 + static_cast<std::size_t>(image.height));
  for (std::int32_t y = 0; y < image.height; ++y) {
    rows.push_back('\0');
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t pixel =
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)];
      rows.push_back(static_cast<char>((pixel >> 16) & 0xffu));
      rows.push_back(static_cast<char>((pixel >> 8) & 0xffu));
      rows.push_back(static_cast<char>(pixel & 0xffu));
    }
  }

  std::string header;
  BigEndian(header, static_cast<std::uint32_t>(image.width));
  BigEndian(header, static_cast<std::uint32_t>(image.height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, plain
  std::string zlib("\x78\x01", 2);                   // deflate with a 32 KiB window, no dictionary
  zlib += Deflate(rows);
  // The sum is taken over the rows before compression, as zlib requires.
  BigEndian(zlib, Adler32(rows));

  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace trayinspect
