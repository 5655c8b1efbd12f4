#include "mapio/plain_png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace atlas {
namespace {

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void NoFlush(png_structp) {}

// libpng's own handlers print; a library of ours prints nothing.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodePlainPng(const cv::Mat& image, std::vector<std::uint8_t>& png) {
  if (image.empty() || (image.type() != CV_8UC1 && image.type() != CV_8UC3)) return false;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (writer == nullptr) return false;
  png_infop info = png_create_info_struct(writer);
  // Declared before setjmp: nothing with a destructor may begin to live between it and a longjmp.
  std::vector<std::uint8_t> bytes;
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.rows));
  // volatile: set after setjmp and read after a longjmp may have returned to it.
  volatile bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(writer)) == 0) {
    png_set_write_fn(writer, &bytes, WriteToMemory, NoFlush);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(writer, Z_BEST_SPEED);
    png_set_compression_strategy(writer, Z_RLE);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(image.cols), static_cast<png_uint_32>(image.rows), 8,
                 image.channels() == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    png_set_bgr(writer);
    for (int r = 0; r < image.rows; ++r) rows[static_cast<std::size_t>(r)] = const_cast<png_bytep>(image.ptr(r));
    png_write_image(writer, rows.data());
    png_write_end(writer, info);
    written = true;
  }
  png_destroy_write_struct(&writer, info != nullptr ? &info : nullptr);
  if (written) png.swap(bytes);
  return written;
}

}  // namespace atlas
