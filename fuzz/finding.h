// What a fuzz target does when the code under test misbehaves without crashing: one line on
// standard error, then abort, so that libFuzzer keeps the input as a crash artifact.
//
//   if (HasLineBreak(e.what())) ReportFinding("map_loader_fuzz", "what() spans lines");
#pragma once

#include <string>

namespace atlas::fuzz {

[[noreturn]] void ReportFinding(const std::string& target, const std::string& problem);

// An error text that a user would see as more than one line (or as nothing).
bool IsNotOneLine(const std::string& text);

}  // namespace atlas::fuzz
