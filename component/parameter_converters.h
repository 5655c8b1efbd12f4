// The converters the AtlasLoader's configuration parameters are bound with: each writes its
// variable under ConfigurationLock().
//
// A number parameter takes a whole, finite decimal number, MaxMapPixels a whole number of at
// least 1 (digits only). Any other text is refused, the variable left as it was, with one line
// on standard error naming the parameter, the text and the default it falls back to; the
// runtime then converts the bindParameter default (this project's runtime and OpenRTM-aist 2.1
// alike), so the line says which value the component uses:
//   InputMapScale: "abc" is not a finite number; the default 0.1 is used
#pragma once

#include <cstdint>
#include <string>

namespace atlas {

bool ConvertTextLocked(std::string& variable, const char* text);
bool ConvertInputMapScale(double& variable, const char* text);
bool ConvertRobotSafetyRadius(double& variable, const char* text);
bool ConvertMaxMapPixels(std::uint64_t& variable, const char* text);

}  // namespace atlas
