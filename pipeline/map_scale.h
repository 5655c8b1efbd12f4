// The scale of a run: the one configured (InputMapScale, `--scale`) or the map's own.
//
// A map YAML carries its resolution, and that wins: the configured scale is then not used, not
// even checked, and when it was given and differs from the resolution the front end says that
// it is ignored. A plain image carries no scale, so the configured one is used.
//
//   const ScaleChoice choice = ChooseScale(0.1, true, LoadMap("depot.yaml").metadata);
//   // choice.scale == 0.05, choice.ignoresGiven: "InputMapScale 0.1 is ignored: ..."
#pragma once

#include <string>

#include "mapio/map_metadata.h"

namespace atlas {

struct ScaleChoice {
  double scale = 0.0;         // metres per map pixel for the run
  bool ignoresGiven = false;  // a given scale differs from the map's own, which replaces it
};

// `configured` is the configured scale; `given` whether it was asked for (a command-line option
// typed, a component parameter) rather than a default nobody chose.
ScaleChoice ChooseScale(double configured, bool given, const MapMetadata& map);

// Whether the configured scale is the one used for the map file `mapFile`: it is not for a map
// YAML, known by its name before the file is read.
bool UsesConfiguredScale(const std::string& mapFile);

}  // namespace atlas
