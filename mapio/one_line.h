// OneLine: a message about a file, with every control character in it written as an escape, so
// that a hostile file name or value cannot break the one line an error takes.
//
//   throw std::runtime_error(OneLine("cannot read \"" + name + "\": " + reason));
#pragma once

#include <string>

namespace atlas {

[[nodiscard]] std::string OneLine(const std::string& text);

}  // namespace atlas
