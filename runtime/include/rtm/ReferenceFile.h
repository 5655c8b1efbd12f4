// The file that holds a component's reference (IOR) when "naming.ior_file" names one, so that
// tools and scripts reach a component no name server knows: one line, "IOR:...".
//
//   std::string error;
//   if (!RTC::writeReferenceFile("AtlasLoader0.ior", ior, error)) std::cerr << error << "\n";
#pragma once

#include <string>

namespace RTC {

// False, with `error` naming the file and the reason, when the file cannot be written.
bool writeReferenceFile(const std::string& file, const std::string& ior, std::string& error);
// Removes `file` only while it still holds `ior`: a later process may have written its own.
void removeReferenceFile(const std::string& file, const std::string& ior);

}  // namespace RTC
