// ReplaceFile: writes a whole file so that a failure leaves the previous one as it was, and
// never replaces what is not a regular file.
//
// A symbolic link is followed to the file it names (a link whose target is missing creates the
// target); the link itself stays. A regular file, or none, is written atomically: the bytes go
// to a new file beside the target, with the old file's permissions, which is renamed over the
// target only once every byte is written and the file closed; a full disk, a size limit or a
// missing folder leaves the old file (or none) and no partial file behind. Anything else at the
// path is never renamed over: a character device or a FIFO is written into as it stands when
// `others` allows it (a FIFO only while a process reads it), and refused otherwise; a folder,
// a block device and a socket are always refused. The answer is the reason a write failed, or
// an empty text when the bytes were written.
//
//   const std::string reason = ReplaceFile("atlas.txt", WallFileText(walls));
//   if (!reason.empty()) ... "cannot write wall file \"atlas.txt\": " + reason
#pragma once

#include <string>
#include <string_view>

namespace atlas {

// What becomes of a character device or a FIFO at the path: a user's own output may go to one
// (`--json /dev/stdout`); a file named remotely may not.
enum class OtherFiles { kRefuse, kWriteInto };

[[nodiscard]] std::string ReplaceFile(const std::string& path, std::string_view bytes,
                                      OtherFiles others = OtherFiles::kRefuse);

// Why ReplaceFile would refuse `path` before writing a byte (a folder, a refused kind of file, a
// folder or device that cannot be written), or an empty text. Opens nothing, so a FIFO's reader
// sees no end of file.
[[nodiscard]] std::string UnwritableReason(const std::string& path, OtherFiles others = OtherFiles::kRefuse);

}  // namespace atlas
