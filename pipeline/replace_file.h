// ReplaceFile: writes a whole file so that a failure leaves the previous one as it was.
//
// The bytes go to a new file beside the target, which is renamed over the target only once
// every byte is written and the file closed; a full disk, a size limit or a missing folder
// leaves the old file (or none) and no partial file behind. The answer is the reason a write
// failed (the system's error text), or an empty text when the file was replaced.
//
//   const std::string reason = ReplaceFile("atlas.txt", WallFileText(walls));
//   if (!reason.empty()) ... "cannot write wall file \"atlas.txt\": " + reason
#pragma once

#include <string>
#include <string_view>

namespace atlas {

[[nodiscard]] std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace atlas
