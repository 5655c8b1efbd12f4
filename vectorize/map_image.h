// Map image loading: reads a map image file as 8-bit grey, or says clearly why it cannot.
//
// Colour files are converted to grey. Nothing is read from a file that is missing, empty or
// not an image; the caller gets a MapImageError naming the file and the reason instead.
#pragma once

#include <opencv2/core.hpp>

#include <stdexcept>
#include <string>

namespace atlas {

// A map image that cannot be used. what() is one line:
//   cannot read map image "FILE": REASON
class MapImageError : public std::runtime_error {
 public:
  MapImageError(const std::string& file, const std::string& reason);

  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// The image as 8-bit one-channel grey values. Throws MapImageError when the file is missing,
// unreadable, a directory, empty or not in an image format the image library decodes.
cv::Mat LoadMapImage(const std::string& file);

}  // namespace atlas
