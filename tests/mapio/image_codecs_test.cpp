// The image decoding the programs use gives cv::imdecode's image for every file, whether its
// own direct decoders or the image codecs loaded on use read it; the direct ones take the files
// maps usually are.
#include "mapio/image_codecs.h"

#include <gtest/gtest.h>
#include <png.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mapio/plain_image.h"
#include "mapio/plain_png_encoding.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// A fixed pattern that changes along both rows and columns and wraps at 256: row 8, column 2 gives
// 248 + 14 = 262, stored as 6. Swapped or shifted rows and columns therefore show up in a
// comparison.
cv::Mat GreyPattern(int rows, int columns) {
  cv::Mat grey(rows, columns, CV_8UC1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) grey.at<std::uint8_t>(r, c) = static_cast<std::uint8_t>((r * 31 + c * 7) % 256);
  return grey;
}

// A function with a result cannot use a fatal assertion, so a failed encoding is recorded and the
// bytes are returned as they are.
Bytes Encoded(const std::string& extension, const cv::Mat& image, const std::vector<int>& parameters = {}) {
  Bytes bytes;
  EXPECT_TRUE(cv::imencode(extension, image, bytes, parameters)) << extension;
  return bytes;
}

// What cv::imencode does not write: interlaced PNG and the chunks that may change the pixels.
struct PngExtras {
  bool interlaced = false;
  bool transparentColour = false;  // tRNS
  bool gamma = false;              // gAMA
  bool background = false;         // bKGD, which a decoder applies only on request
};

// libpng calls this for each piece of output; the pointer is the Bytes handed to png_set_write_fn,
// and the pieces are appended in order.
void AppendPng(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// `image` (grey, BGR or BGRA, 8-bit) as a PNG written by libpng with `extras`.
Bytes LibpngEncoded(const cv::Mat& image, const PngExtras& extras) {
  // Indexed by the number of channels; 0 and 2 have no layout here and must not be passed.
  static const int kColourTypes[] = {0, PNG_COLOR_TYPE_GRAY, 0, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes bytes;
  // Both vectors are built before setjmp, so a jump back from a libpng error skips no constructor
  // or destructor and finds them intact.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.rows));
  // setjmp returns 0 at first; an error in any libpng call below jumps back here with another
  // value, and the write struct is freed on this path as well.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test image";
    return Bytes();
  }
  png_set_write_fn(png, &bytes, AppendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.cols), static_cast<png_uint_32>(image.rows), 8,
               kColourTypes[image.channels()], extras.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The value 7 occurs in GreyPattern (row 0, column 1), so a tRNS chunk made from it really marks
  // pixels as transparent. Grey images use the gray member, colour ones the other three.
  png_color_16 colour{};
  colour.gray = colour.red = colour.green = colour.blue = 7;
  if (extras.transparentColour) png_set_tRNS(png, info, nullptr, 0, &colour);
  if (extras.gamma) png_set_gAMA(png, info, 0.8);
  if (extras.background) png_set_bKGD(png, info, &colour);
  // Writes the chunks set so far, so tRNS, gAMA and bKGD have to be set before it.
  png_write_info(png, info);
  // OpenCV keeps blue first and PNG red first. The swap is a transformation of the rows, which
  // libpng wants set after the header is written and before the first row.
  if (image.channels() >= 3) png_set_bgr(png);
  for (int r = 0; r < image.rows; ++r) rows[static_cast<std::size_t>(r)] = const_cast<png_bytep>(image.ptr(r));
  // Takes all rows at once, which lets libpng make the seven passes of an interlaced image itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Joined(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Compares for both ways of reading, as the grey one also converts colour and the unchanged one
// keeps channels and depth.
void ExpectSameAsImdecode(const Bytes& bytes, const std::string& name) {
  for (const int flags : {cv::IMREAD_GRAYSCALE, cv::IMREAD_UNCHANGED}) {
    SCOPED_TRACE(name + (flags == cv::IMREAD_GRAYSCALE ? " grey" : " unchanged"));
    const cv::Mat expected = cv::imdecode(bytes, flags);
    const cv::Mat decoded = DecodeImage(bytes.data(), bytes.size(), flags);
    // Refusing a file counts as agreement too: where imdecode gives no image, DecodeImage must
    // give none either.
    ASSERT_EQ(decoded.empty(), expected.empty());
    if (expected.empty()) continue;
    ASSERT_EQ(decoded.type(), expected.type());
    ASSERT_EQ(decoded.size(), expected.size());
    // Type and size are asserted first because cv::norm throws on images that differ in them. A
    // maximum difference of 0 means that all pixels are equal.
    EXPECT_EQ(cv::norm(decoded, expected, cv::NORM_INF), 0.0);
  }
}

// Each case also names the direct decoder that should take it. Without that, a decoder that
// stopped accepting a layout would go unnoticed, since the image codecs would still give the right
// pixels.
TEST(DecodeImage, GivesWhatImdecodeGivesForEveryLayout) {
  const cv::Mat grey = GreyPattern(23, 37);
  cv::Mat colour;
  cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
  // After the conversion from grey all three channels are equal, and a mix-up of blue and red
  // would not show; this column makes them differ.
  colour.col(3).setTo(cv::Scalar(200, 10, 90));
  cv::Mat alpha;
  cv::cvtColor(colour, alpha, cv::COLOR_BGR2BGRA);
  // Every mix of channels, for the conversion of colour read as grey.
  cv::Mat randomColour(61, 67, CV_8UC3);
  cv::Mat randomAlpha(59, 71, CV_8UC4);
  cv::randu(randomColour, 0, 256);
  cv::randu(randomAlpha, 0, 256);
  cv::Mat sixteen;
  // 257 spreads 0..255 over 0..65535 with the same value in both bytes: 7 becomes 1799, or 0x0707.
  grey.convertTo(sixteen, CV_16U, 257.0);
  // The raw 23 x 37 = 851 bytes for the hand-written PGM files; this needs the rows to lie without
  // gaps, as they do in a newly created matrix.
  const Bytes pixels(grey.datastart, grey.dataend);
  const Bytes png = Encoded(".png", grey);
  const Bytes colourPng = Encoded(".png", colour);
  enum Direct { None, Grey, Colour };  // which direct decoder reads it; None: the image codecs
  const struct {
    std::string name;
    Bytes bytes;
    Direct direct;
  } cases[] = {
      {"grey PNG", png, Grey},
      {"grey PNG, best compression", Encoded(".png", grey, {cv::IMWRITE_PNG_COMPRESSION, 9}), Grey},
      {"interlaced grey PNG", LibpngEncoded(grey, {true, false, false, false}), Grey},
      {"grey PNG with a background colour", LibpngEncoded(grey, {false, false, false, true}), Grey},
      {"grey PNG with a transparent shade", LibpngEncoded(grey, {false, true, false, false}), None},
      {"bilevel PNG", Encoded(".png", grey > 100, {cv::IMWRITE_PNG_BILEVEL, 1}), None},
      {"colour PNG", colourPng, Colour},
      {"PNG with alpha", Encoded(".png", alpha), Colour},
      {"colour PNG of random pixels", Encoded(".png", randomColour), Colour},
      {"PNG with alpha of random pixels", Encoded(".png", randomAlpha), Colour},
      {"interlaced colour PNG", LibpngEncoded(colour, {true, false, false, false}), Colour},
      {"interlaced PNG with alpha", LibpngEncoded(alpha, {true, false, false, false}), Colour},
      {"colour PNG with a background colour", LibpngEncoded(colour, {false, false, false, true}), Colour},
      {"colour PNG with a transparent colour", LibpngEncoded(colour, {false, true, false, false}), None},
      {"colour PNG with a gamma", LibpngEncoded(colour, {false, false, true, false}), None},
      {"cut-off colour PNG", Bytes(colourPng.begin(), colourPng.begin() + static_cast<long>(colourPng.size() / 2)),
       None},
      {"16-bit PNG", Encoded(".png", sixteen), None},
      {"cut-off PNG", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), None},
      {"binary PGM", Joined(Text("P5\n37 23\n255\n"), pixels), Grey},
      {"binary PGM with comments", Joined(Text("P5\n# CREATOR: a map saver 0.050 m/pix\n37 23\n# more\n255\n"), pixels),
       Grey},
      {"binary PGM, one line of header", Joined(Text("P5 37 23 255 "), pixels), Grey},
      {"PGM of OpenCV", Encoded(".pgm", grey), Grey},
      {"ASCII PGM", Encoded(".pgm", grey, {cv::IMWRITE_PXM_BINARY, 0}), None},
      {"16-bit PGM", Encoded(".pgm", sixteen), None},
      {"PGM of maxval 100", Joined(Text("P5\n37 23\n100\n"), Bytes(pixels.size(), 50)), None},
      {"PGM one byte short", Joined(Text("P5\n37 23\n255\n"), Bytes(pixels.begin(), pixels.end() - 1)), None},
      {"PGM with a byte beyond", Joined(Joined(Text("P5\n37 23\n255\n"), pixels), Bytes{7}), None},
      {"PPM", Encoded(".ppm", colour), None},
      {"BMP", Encoded(".bmp", grey), None},
      {"JPEG", Encoded(".jpg", grey), None},
      {"TIFF", Encoded(".tiff", grey), None},
      {"no image", Text("not an image at all"), None},
  };
  for (const auto& c : cases) {
    ExpectSameAsImdecode(c.bytes, c.name);
    // The three checks together show that at most one kind of direct decoder accepts a file, and
    // that the two colour functions accept the same ones. For None all three have to decline, even
    // where imdecode reads the file.
    EXPECT_EQ(DecodePlainGreyImage(c.bytes.data(), c.bytes.size()).has_value(), c.direct == Grey) << c.name;
    EXPECT_EQ(DecodePlainColourPng(c.bytes.data(), c.bytes.size()).has_value(), c.direct == Colour) << c.name;
    EXPECT_EQ(DecodePlainColourPngAsGrey(c.bytes.data(), c.bytes.size()).has_value(), c.direct == Colour) << c.name;
  }
}

TEST(DecodeImage, GivesWhatImdecodeGivesForTheSharedMaps) {
  const fs::path shared = ATLAS_SHARED_MAPS;
  // The maps are optional, so a machine without the folder skips the test.
  if (!fs::is_directory(shared)) GTEST_SKIP() << "no shared maps at " << shared;
  int read = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(shared)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".png" && extension != ".pgm") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep the line from being read as a function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectSameAsImdecode(bytes, entry.path().filename().string());
    ++read;
  }
  // Keeps the test from passing on a folder that holds no PNG or PGM.
  EXPECT_GT(read, 0);
}

TEST(EncodePng, EncodesAsImencodeDoes) {
  const cv::Mat grey = GreyPattern(5, 9);
  Bytes png;
  ASSERT_TRUE(EncodePng(grey, png));
  // The files are compared byte for byte, not just by pixels, so filters and compression have to
  // match as well.
  EXPECT_EQ(png, Encoded(".png", grey));
}

// The layouts written without the image codecs, including a window that is not continuous in
// memory and a picture large enough for zlib to emit several blocks.
TEST(EncodePng, PlainLayoutsGiveImencodesBytes) {
  cv::Mat colour;
  // Three differing channels, so a wrong channel order changes the file. The product saturates: a
  // pixel of 100 gives 255, not 300.
  cv::merge(std::vector<cv::Mat>{GreyPattern(300, 700), GreyPattern(300, 700) * 3, 255 - GreyPattern(300, 700)},
            colour);
  const cv::Mat big = GreyPattern(900, 1300);
  // The windows share their parent's memory: a row of the 333-pixel window is followed by other
  // pixels of the 1300-byte row, so an encoder that ignored the row step would write the wrong
  // ones.
  const std::vector<cv::Mat> images = {GreyPattern(1, 1),
                                       GreyPattern(23, 37),
                                       big,
                                       big(cv::Rect(101, 7, 333, 250)),
                                       colour,
                                       colour(cv::Rect(3, 5, 17, 11))};
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    Bytes png;
    ASSERT_TRUE(EncodePlainPng(images[i], png));
    EXPECT_EQ(png, Encoded(".png", images[i]));
  }
  // Empty, 16-bit and four-channel images are declined, and the output must then keep what it
  // held, so a caller can go on to another encoder with it.
  Bytes untouched = {1, 2, 3};
  for (const cv::Mat& other :
       {cv::Mat(), cv::Mat(4, 4, CV_16UC1, cv::Scalar(9)), cv::Mat(4, 4, CV_8UC4, cv::Scalar(9))})
    EXPECT_FALSE(EncodePlainPng(other, untouched));
  // The parentheses around the braces are needed, since the macro would take the commas as
  // separating its arguments.
  EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace atlas
