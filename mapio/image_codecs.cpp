/*
 * Answers each request from the direct decoders and encoder first and turns to OpenCV's codec
 * library only when they give nothing. Both public functions reach that library through
 * LoadedCodecs, which holds the two looked-up function pointers for the whole process and turns a
 * recorded load problem into an exception.
 */
#include "mapio/image_codecs.h"

#include <dlfcn.h>

#include <limits>
#include <string>

#include "mapio/plain_image.h"
#include "mapio/plain_png_encoding.h"

namespace atlas {
namespace {

// cv::imdecode(InputArray, int) and cv::imencode(const String&, InputArray, std::vector<uchar>&,
// const std::vector<int>&), by their exported names: naming the functions in C++ would link the
// library at start-up, which is what this file avoids.
constexpr char kImdecodeSymbol[] = "_ZN2cv8imdecodeERKNS_11_InputArrayEi";
// `__cxx11` ties this name to libstdc++'s newer std::string ABI. The name and the Imencode type
// must change together, since the cast from dlsym checks nothing.
constexpr char kImencodeSymbol[] =
    "_ZN2cv8imencodeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_11_InputArrayERSt6vectorIhSaIhEERKSB_"
    "IiSaIiEE";

using Imdecode = cv::Mat (*)(const cv::_InputArray&, int);
using Imencode = bool (*)(const std::string&, const cv::_InputArray&, std::vector<std::uint8_t>&,
                          const std::vector<int>&);

struct Codecs {
  Imdecode decode = nullptr;
  Imencode encode = nullptr;
  std::string problem;  // why they could not be loaded
};

Codecs LoadCodecs() {
  Codecs codecs;
  // Kept for the life of the process, as a linked library would be.
  void* library = dlopen(ATLAS_IMAGE_CODECS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may return null, which must not be appended to a std::string.
    const char* reason = dlerror();
    codecs.problem = std::string("cannot load the image codecs ") + ATLAS_IMAGE_CODECS_LIBRARY + ": " +
                     (reason != nullptr ? reason : "unknown reason");
    return codecs;
  }
  codecs.decode = reinterpret_cast<Imdecode>(dlsym(library, kImdecodeSymbol));
  codecs.encode = reinterpret_cast<Imencode>(dlsym(library, kImencodeSymbol));
  if (codecs.decode == nullptr || codecs.encode == nullptr) {
    codecs.problem =
        std::string("the image codecs ") + ATLAS_IMAGE_CODECS_LIBRARY + " lack cv::imdecode or cv::imencode";
  }
  return codecs;
}

// The static is initialised once, even when first calls race. LoadCodecs records a failure instead
// of throwing, because an exception out of the initialiser would leave the static unset and repeat
// the load at the next call.
const Codecs& LoadedCodecs() {
  static const Codecs codecs = LoadCodecs();
  if (!codecs.problem.empty()) throw ImageCodecsUnavailable(codecs.problem);
  return codecs;
}

}  // namespace

cv::Mat DecodeImage(const std::uint8_t* data, std::size_t size, int flags) {
  // The bytes become a one-row cv::Mat below, and its column count is an int.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return cv::Mat();
  if (flags == cv::IMREAD_GRAYSCALE || flags == cv::IMREAD_UNCHANGED) {
    if (std::optional<cv::Mat> plain = DecodePlainGreyImage(data, size)) return *plain;
  }
  if (flags == cv::IMREAD_UNCHANGED) {
    if (std::optional<cv::Mat> plain = DecodePlainColourPng(data, size)) return *plain;
  }
  if (flags == cv::IMREAD_GRAYSCALE) {
    if (std::optional<cv::Mat> plain = DecodePlainColourPngAsGrey(data, size)) return *plain;
  }
  // Wraps the caller's bytes without copying them.
  const cv::Mat encoded(1, static_cast<int>(size), CV_8UC1, const_cast<std::uint8_t*>(data));
  return LoadedCodecs().decode(encoded, flags);
}

bool EncodePng(const cv::Mat& image, std::vector<std::uint8_t>& png) {
  if (EncodePlainPng(image, png)) return true;
  return LoadedCodecs().encode(".png", image, png, std::vector<int>());
}

}  // namespace atlas
