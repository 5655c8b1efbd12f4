// Where an installed AtlasLoaderComp finds the files it ships (the default map among them):
// <prefix>/share/atlas, found from the program's own location <prefix>/bin, so that an install
// works from any working directory, wherever it was unpacked.
//
//   MapFileToRead("data/atlas.png")  // "data/atlas.png" when it is there, else
//                                     // "<prefix>/share/atlas/data/atlas.png" when that is
#pragma once

#include <string>

namespace atlas {

// Empty when the program does not run from an install (a build tree, for one).
std::string InstalledDataFolder();

// A relative map file missing from the working directory is read from the installed data
// folder when it is there; any other name is read as it is, so a missing map is still
// reported under the name it was configured with.
std::string MapFileToRead(const std::string& configured);

}  // namespace atlas
