// Where a client command writes a file: a named file, opened before any remote call so that an
// unusable name is refused as bad input, or standard output for "-".
#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace atlas {

class OutputFile {
 public:
  // Opens `fileName` for writing ("-": standard output); throws ClientError (bad input) naming
  // the file and the reason when it cannot be opened.
  explicit OutputFile(const std::string& fileName);

  std::ostream& Stream() { return toStandardOutput ? standardOutput : file; }
  bool IsStandardOutput() const { return toStandardOutput; }
  // Flushes and closes; throws ClientError (remote-failure status, as the reply was lost on the
  // way to the file) when the text could not be written.
  void Finish();

 private:
  std::string name;
  bool toStandardOutput;
  std::ofstream file;
  std::ostream& standardOutput;
};

}  // namespace atlas
