/*
 * Finds an image's width and height in its leading bytes without decoding pixels. ReadImageHeader
 * offers the bytes to one reader per format; a reader gives nothing when the signature is foreign
 * or the fields it needs are malformed or cut off. The byte-order helpers do not check bounds, so
 * a reader compares sizes before it calls them. Dimensions pass through Sized, and only the binary
 * PNM kinds also fill in minimumFileBytes.
 */
#include "mapio/image_header.h"

#include <cstring>
#include <limits>

namespace atlas {
namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

using Bytes = std::vector<std::uint8_t>;

// `text` is measured with strlen, so it cannot hold a zero byte.
bool StartsWith(const Bytes& bytes, std::size_t at, const char* text) {
  const std::size_t length = std::strlen(text);
  return bytes.size() >= at + length && std::memcmp(bytes.data() + at, text, length) == 0;
}

// The caller guarantees that at + count lies within `b`. The bytes 01 00 give 256 here and 1 in
// LittleEndian.
std::uint64_t BigEndian(const Bytes& b, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | b[at + i];
  return value;
}

std::uint64_t LittleEndian(const Bytes& b, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | b[at + i];
  return value;
}

// a * b, or the saturated value when that does not fit.
std::uint64_t SaturatedProduct(std::uint64_t a, std::uint64_t b) {
  // Dividing first detects the overflow before it happens; the test for 0 protects the division.
  if (a != 0 && b > kSaturated / a) return kSaturated;
  return a * b;
}

std::optional<ImageHeader> Sized(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  ImageHeader header;
  header.width = width;
  header.height = height;
  return header;
}

std::optional<ImageHeader> PngHeader(const Bytes& b) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // The 8-byte signature, the chunk length and the type put the width at 16 and the height at 20,
  // hence 24 bytes.
  if (!StartsWith(b, 0, kSignature) || b.size() < 24 || !StartsWith(b, 12, "IHDR")) return std::nullopt;
  return Sized(BigEndian(b, 16, 4), BigEndian(b, 20, 4));
}

// The header fields of a PNM file: whitespace-separated decimal numbers with '#' comments.
class PnmFields {
 public:
  explicit PnmFields(const Bytes& bytes) : b_(bytes) {}

  // Each call moves the cursor past one number, so the fields must be asked for in file order.
  std::optional<std::uint64_t> Next() {
    SkipSpaceAndComments();
    if (at_ >= b_.size() || b_[at_] < '0' || b_[at_] > '9') return std::nullopt;
    std::uint64_t value = 0;
    for (; at_ < b_.size() && b_[at_] >= '0' && b_[at_] <= '9'; ++at_) {
      const std::uint64_t digit = b_[at_] - '0';
      // Tests value * 10 + digit against the maximum without computing it. Once saturated the
      // value stays so, while the remaining digits are still consumed and RasterStart stays right.
      value = value > (kSaturated - digit) / 10 ? kSaturated : value * 10 + digit;
    }
    return value;
  }
  // Where the raster starts: one whitespace byte follows the last field.
  std::size_t RasterStart() const { return at_ + 1; }

 private:
  static bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  // A comment is skipped up to its line end, which the next round takes as whitespace.
  void SkipSpaceAndComments() {
    while (at_ < b_.size()) {
      if (IsSpace(b_[at_])) {
        ++at_;
      } else if (b_[at_] == '#') {
        while (at_ < b_.size() && b_[at_] != '\n' && b_[at_] != '\r') ++at_;
      } else {
        return;
      }
    }
  }

  const Bytes& b_;
  // Past the 'P' and the kind digit.
  std::size_t at_ = 2;
};

std::optional<ImageHeader> PnmHeader(const Bytes& b) {
  if (b.size() < 3 || b[0] != 'P' || b[1] < '1' || b[1] > '6') return std::nullopt;
  const char kind = static_cast<char>(b[1]);
  const bool bitmap = kind == '1' || kind == '4';
  PnmFields fields(b);
  const std::optional<std::uint64_t> width = fields.Next();
  const std::optional<std::uint64_t> height = fields.Next();
  // Bitmaps carry no maximum value field; asking for one would consume raster bytes.
  const std::optional<std::uint64_t> maxValue = bitmap ? std::optional<std::uint64_t>(1) : fields.Next();
  if (!width || !height || !maxValue || *maxValue == 0 || *maxValue > 65535) return std::nullopt;
  std::optional<ImageHeader> header = Sized(*width, *height);
  if (!header) return header;
  const std::uint64_t sampleBytes = *maxValue > 255 ? 2 : 1;
  // Stays 0 for the text kinds 1 to 3, whose length does not follow from their size. Bitmap rows
  // are padded to whole bytes: width 10 takes 10 / 8 + 1 = 2. A 4 by 2 colour image with maximum
  // 65535 takes 8 * 6 = 48.
  std::uint64_t raster = 0;
  if (kind == '4') raster = SaturatedProduct(*width / 8 + (*width % 8 != 0), *height);
  if (kind == '5') raster = SaturatedProduct(SaturatedProduct(*width, *height), sampleBytes);
  if (kind == '6') raster = SaturatedProduct(SaturatedProduct(*width, *height), 3 * sampleBytes);
  if (raster != 0) header->minimumFileBytes = raster > kSaturated - fields.RasterStart() ? kSaturated : raster + fields.RasterStart();
  return header;
}

std::optional<ImageHeader> BmpHeader(const Bytes& b) {
  if (!StartsWith(b, 0, "BM") || b.size() < 26) return std::nullopt;
  const std::uint64_t infoSize = LittleEndian(b, 14, 4);
  // The 12-byte info header holds 16-bit sizes; the longer ones hold signed 32-bit sizes.
  if (infoSize == 12) return Sized(LittleEndian(b, 18, 2), LittleEndian(b, 20, 2));
  if (infoSize < 16) return std::nullopt;
  const std::int32_t width = static_cast<std::int32_t>(LittleEndian(b, 18, 4));
  // Widened to 64 bits before it is negated below, since the lowest 32-bit value has no positive
  // counterpart.
  const std::int32_t height = static_cast<std::int32_t>(LittleEndian(b, 22, 4));
  // A negative height only says that the rows run top-down.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0) return std::nullopt;
  return Sized(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(rows));
}

// SOF0 to SOF15 carry the frame size; C4 (DHT), C8 (JPG) and CC (DAC) share their range.
bool IsStartOfFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> JpegHeader(const Bytes& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA || at + 2 > b.size()) return std::nullopt;  // no frame before the scan
    const std::uint64_t length = BigEndian(b, at, 2);
    // The length counts its own two bytes, so adding it to `at` lands on the next marker.
    if (length < 2) return std::nullopt;
    if (IsStartOfFrame(marker)) {
      // Length, precision, height and width fill these 7 bytes, the height before the width.
      if (at + 7 > b.size()) return std::nullopt;
      return Sized(BigEndian(b, at + 5, 2), BigEndian(b, at + 3, 2));
    }
    at += static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

std::optional<ImageHeader> TiffHeader(const Bytes& b) {
  const bool little = StartsWith(b, 0, "II*");
  // The big-endian mark continues with a zero byte, so only "MM" is compared here and the 42 is
  // checked below.
  if (!little && !StartsWith(b, 0, "MM")) return std::nullopt;
  if (b.size() < 8) return std::nullopt;
  const auto read = [&](std::size_t at, int count) { return little ? LittleEndian(b, at, count) : BigEndian(b, at, count); };
  if (read(2, 2) != 42) return std::nullopt;
  const std::uint64_t directory = read(4, 4);
  if (directory + 2 > b.size()) return std::nullopt;
  const std::uint64_t entries = read(static_cast<std::size_t>(directory), 2);
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::size_t entry = static_cast<std::size_t>(directory + 2 + 12 * i);
    if (entry + 12 > b.size()) return std::nullopt;
    const std::uint64_t tag = read(entry, 2);
    const std::uint64_t type = read(entry + 2, 2);
    if (tag != 256 && tag != 257) continue;
    if (type != 3 && type != 4) return std::nullopt;  // SHORT or LONG
    // A SHORT fills only the first two bytes of the 4-byte value field. Big-endian 640 is stored
    // as 02 80 00 00, which read as four bytes would give 41943040.
    const std::uint64_t value = type == 3 ? read(entry + 8, 2) : read(entry + 8, 4);
    (tag == 256 ? width : height) = value;
  }
  // A tag that was not found leaves its size at 0, which Sized refuses.
  return Sized(width, height);
}

std::optional<ImageHeader> WebpHeader(const Bytes& b) {
  // 30 bytes cover the furthest read below, the VP8X height at 27 to 29.
  if (!StartsWith(b, 0, "RIFF") || !StartsWith(b, 8, "WEBP") || b.size() < 30) return std::nullopt;
  const std::size_t data = 20;
  if (StartsWith(b, 12, "VP8 ")) {
    if (b[data + 3] != 0x9D || b[data + 4] != 0x01 || b[data + 5] != 0x2A) return std::nullopt;
    // The low 14 bits are the size; the upper two hold a scaling hint.
    return Sized(LittleEndian(b, data + 6, 2) & 0x3FFF, LittleEndian(b, data + 8, 2) & 0x3FFF);
  }
  if (StartsWith(b, 12, "VP8L")) {
    if (b[data] != 0x2F) return std::nullopt;
    const std::uint64_t bits = LittleEndian(b, data + 1, 4);
    // Both sizes are stored less one, in 14 bits each: 639 and 479 mean 640 by 480.
    return Sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (StartsWith(b, 12, "VP8X")) return Sized(LittleEndian(b, data + 4, 3) + 1, LittleEndian(b, data + 7, 3) + 1);
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(const std::vector<std::uint8_t>& bytes) {
  // The signatures differ in their first byte, so at most one reader matches and the order does
  // not affect the result.
  for (const auto reader : {PngHeader, PnmHeader, BmpHeader, JpegHeader, TiffHeader, WebpHeader}) {
    if (std::optional<ImageHeader> header = reader(bytes)) return header;
  }
  return std::nullopt;
}

}  // namespace atlas
