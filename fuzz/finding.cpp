/*
 * Ends the run on a broken rule, after one line on standard error, and tests whether a text would
 * print as one.
 */
#include "fuzz/finding.h"

#include <cstdio>
#include <cstdlib>

namespace atlas::fuzz {

void ReportFinding(const std::string& target, const std::string& problem) {
  std::fprintf(stderr, "%s: finding: %s\n", target.c_str(), problem.c_str());
  std::fflush(stderr);
  std::abort();
}

bool IsNotOneLine(const std::string& text) { return text.empty() || text.find_first_of("\n\r") != std::string::npos; }

}  // namespace atlas::fuzz
