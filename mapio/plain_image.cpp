#include "mapio/plain_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace atlas {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// PNG colour types, as IHDR stores them.
constexpr std::uint8_t kGreyType = 0;
constexpr std::uint8_t kColourType = 2;
constexpr std::uint8_t kColourAlphaType = 6;

// The colour type of an 8-bit PNG whose chunks before the first IDAT leave the pixels as they
// are stored: nothing that a decoder may apply to them (transparency, palette, gamma, colour
// profiles); a background colour is applied only on request. None for any other file.
std::optional<std::uint8_t> PlainPngColourType(const std::uint8_t* data, std::size_t size) {
  if (size < 8 || std::memcmp(data, kPngSignature, 8) != 0) return std::nullopt;
  std::size_t at = 8;
  std::optional<std::uint8_t> colourType;
  while (at + 8 <= size) {
    const std::uint32_t length = BigEndian32(data + at);
    const char* type = reinterpret_cast<const char*>(data + at + 4);
    if (!colourType) {
      // IHDR: width, height, bit depth, colour type, compression, filter, interlace.
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || at + 8 + 13 > size) return std::nullopt;
      const std::uint8_t* header = data + at + 8;
      if (header[8] != 8) return std::nullopt;
      colourType = header[9];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      return colourType;
    } else if (std::memcmp(type, "tEXt", 4) != 0 && std::memcmp(type, "zTXt", 4) != 0 &&
               std::memcmp(type, "iTXt", 4) != 0 && std::memcmp(type, "tIME", 4) != 0 &&
               std::memcmp(type, "pHYs", 4) != 0 && std::memcmp(type, "bKGD", 4) != 0) {
      return std::nullopt;
    }
    if (length > size - at - 12) return std::nullopt;
    at += 12 + std::size_t{length};
  }
  return std::nullopt;
}

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->at, count);
  reader->at += count;
}

// libpng's own handlers print; a library of ours prints nothing.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// How a plain PNG's pixels come out: as stored, colours in the order blue, green, red as the
// image library gives them, or as the image library reads colour as grey: alpha dropped and
// libpng's conversion with the library's weights (0.299 red, 0.587 green).
enum class PngPixels { Stored, Grey };

// The pixels of a plain PNG with `channels` samples each as they come out.
std::optional<cv::Mat> DecodePlainPng(const std::uint8_t* data, std::size_t size, int channels,
                                      PngPixels pixels = PngPixels::Stored) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp: nothing with a destructor may begin to live between it and a longjmp.
  MemoryReader reader{data, size, 0};
  cv::Mat image;
  std::vector<png_bytep> rows;
  // volatile: set after setjmp and read after a longjmp may have returned to it.
  volatile bool decoded = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 0 && height > 0 && width <= 0x7fffffffu && height <= 0x7fffffffu) {
      if (pixels == PngPixels::Grey) {
        png_set_strip_alpha(png);
        png_set_rgb_to_gray(png, PNG_ERROR_ACTION_NONE, 0.299, 0.587);
      } else if (channels >= 3) {
        png_set_bgr(png);
      }
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      // The rows are written straight into the image: they must be exactly its rows.
      if (png_get_rowbytes(png, info) != std::size_t{width} * static_cast<std::size_t>(channels)) {
        png_longjmp(png, 1);
      }
      image.create(static_cast<int>(height), static_cast<int>(width), CV_8UC(channels));
      rows.resize(height);
      for (png_uint_32 r = 0; r < height; ++r) rows[r] = image.ptr<std::uint8_t>(static_cast<int>(r));
      png_read_image(png, rows.data());
      png_read_end(png, nullptr);
      decoded = true;
    }
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!decoded) return std::nullopt;
  return image;
}

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next header number of a PGM at `at`, after white space and comments; false if none.
bool ReadPgmNumber(const std::uint8_t* data, std::size_t size, std::size_t& at, std::uint64_t& number) {
  while (at < size && (IsSpace(data[at]) || data[at] == '#')) {
    if (data[at] == '#') {
      while (at < size && data[at] != '\n') ++at;
    } else {
      ++at;
    }
  }
  const std::size_t begin = at;
  number = 0;
  while (at < size && data[at] >= '0' && data[at] <= '9' && at - begin < 10) number = number * 10 + (data[at++] - '0');
  return at > begin && (at == size || !(data[at] >= '0' && data[at] <= '9'));
}

std::optional<cv::Mat> DecodeGreyPgm(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != 'P' || data[1] != '5') return std::nullopt;
  std::size_t at = 2;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t maxval = 0;
  if (at >= size || !IsSpace(data[at])) return std::nullopt;
  if (!ReadPgmNumber(data, size, at, width) || !ReadPgmNumber(data, size, at, height) ||
      !ReadPgmNumber(data, size, at, maxval)) {
    return std::nullopt;
  }
  // Exactly one white-space byte ends the header; the pixels fill the rest of the file.
  if (maxval != 255 || width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  if (at >= size || !IsSpace(data[at])) return std::nullopt;
  ++at;
  if (size - at != width * height) return std::nullopt;
  cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
  std::memcpy(image.data, data + at, width * height);
  return image;
}

}  // namespace

std::optional<cv::Mat> DecodePlainGreyImage(const std::uint8_t* data, std::size_t size) {
  if (PlainPngColourType(data, size) == kGreyType) return DecodePlainPng(data, size, 1);
  return DecodeGreyPgm(data, size);
}

std::optional<cv::Mat> DecodePlainColourPng(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::uint8_t> type = PlainPngColourType(data, size);
  if (type == kColourType) return DecodePlainPng(data, size, 3);
  if (type == kColourAlphaType) return DecodePlainPng(data, size, 4);
  return std::nullopt;
}

std::optional<cv::Mat> DecodePlainColourPngAsGrey(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::uint8_t> type = PlainPngColourType(data, size);
  if (type == kColourType || type == kColourAlphaType) return DecodePlainPng(data, size, 1, PngPixels::Grey);
  return std::nullopt;
}

}  // namespace atlas
