// Where a client command writes a file: a named file, checked before any remote call so that an
// unusable name is refused as bad input, or standard output for "-".
//
// A named file is written whole at Finish (ReplaceFile): a reply lost on the way, or a write
// that fails part way, leaves the previous file as it was.
//
//   OutputFile json(arguments.json);   // throws ClientError (bad input) for an unusable name
//   WriteNetworkJson(areas, json.Stream());
//   json.Finish();
#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace atlas {

class OutputFile {
 public:
  // Checks that `fileName` can be written ("-": standard output); throws ClientError
  // (kOutputNotWritten) naming the file and the reason when it cannot.
  explicit OutputFile(const std::string& fileName);

  std::ostream& Stream() { return toStandardOutput ? standardOutput : text; }
  bool IsStandardOutput() const { return toStandardOutput; }
  // Writes the file (or flushes standard output); throws ClientError (kOutputNotWritten) naming
  // the file and the reason when it fails.
  void Finish();

 private:
  std::string name;
  bool toStandardOutput;
  std::ostringstream text;
  std::ostream& standardOutput;
};

}  // namespace atlas
