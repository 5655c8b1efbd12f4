// The files `atlas view` writes from one scene: SVG, PNG, HTML page and GeoJSON.
//
// Every name is checked when the outputs are made, before any work (OutputFile); "-" stands for
// standard output, for one of them at most. Write draws every picture first and only then
// replaces the files, each whole, so a picture that cannot be drawn leaves no file behind.
//
//   ViewOutputs outputs(files);   // throws ClientError (bad input) for an unusable name
//   outputs.Write(scene);         // throws ClientError
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/output_file.h"
#include "view/geojson_document.h"
#include "view/scene.h"

namespace atlas {

struct ViewFiles {
  std::string svg;  // empty: not written
  std::string png;
  std::string html;
  std::string geojson;
  double pngPixelsPerMetre = 20.0;
  long long maxBackdropPixels = 4'000'000;  // the SVG's and the HTML page's map image, at most
  GeoPlacement placement;                   // where the GeoJSON's coordinates are written
  GeoJsonLayer geojsonLayer = GeoJsonLayer::kAll;
};

class ViewOutputs {
 public:
  explicit ViewOutputs(const ViewFiles& requested);

  bool Empty() const { return outputs.empty(); }
  bool UsesStandardOutput() const;
  // Sets where the GeoJSON's coordinates go, once the map's frame is known.
  void Place(const GeoPlacement& placement) { files.placement = placement; }
  void Write(const Scene& scene);

 private:
  enum class Format { Svg, Png, Html, GeoJson };
  struct Output {
    Format format;
    std::string option;  // "--svg", for messages
    std::string name;
    std::unique_ptr<OutputFile> file;
  };

  void Draw(const Output& output, const Scene& scene);

  ViewFiles files;
  std::vector<Output> outputs;
};

}  // namespace atlas
