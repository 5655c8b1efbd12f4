/*
 * Turns the requested file names into a list of outputs, then renders one scene into each of them.
 * The constructor fills `outputs` in a fixed order, and Write walks that list twice, once to draw
 * and once to finish. Draw takes its limits and the GeoJSON placement from `files` at drawing
 * time, so Place has an effect only before Write.
 */
#include "tools/view_outputs.h"

#include <stdexcept>

#include "tools/commands.h"
#include "tools/service_client.h"
#include "view/geojson_document.h"
#include "view/html_page.h"
#include "view/png_picture.h"
#include "view/svg_picture.h"

namespace atlas {

ViewOutputs::ViewOutputs(const ViewFiles& requested) : files(requested) {
  // The PNG first: its size bound is the likeliest to refuse the scene, before the others are drawn.
  const struct {
    Format format;
    const char* option;
    const std::string& name;
  } named[] = {{Format::Png, "--png", files.png},
               {Format::Svg, "--svg", files.svg},
               {Format::Html, "--html", files.html},
               {Format::GeoJson, "--geojson", files.geojson}};
  for (const auto& n : named) {
    if (n.name.empty()) continue;
    // Compares with the names already accepted, before an OutputFile is made for the second one.
    // With "a" given for both SVG and HTML, the message starts "--svg and --html".
    for (const Output& earlier : outputs) {
      if (n.name != earlier.name) continue;
      throw ClientError{kBadInput, earlier.option + " and " + n.option +
                                       (n.name == "-" ? " cannot both write to standard output"
                                                      : " name the same file \"" + n.name + "\"")};
    }
    outputs.push_back({n.format, n.option, n.name, std::make_unique<OutputFile>(n.name)});
  }
}

bool ViewOutputs::UsesStandardOutput() const {
  for (const Output& output : outputs) {
    if (output.file->IsStandardOutput()) return true;
  }
  return false;
}

void ViewOutputs::Draw(const Output& output, const Scene& scene) {
  std::ostream& out = output.file->Stream();
  SvgOptions svg;
  svg.maxPixels = files.maxBackdropPixels;
  switch (output.format) {
    case Format::Svg:
      out << SvgPicture(scene, svg);
      break;
    case Format::Png: {
      PngOptions png;
      png.pixelsPerMetre = files.pngPixelsPerMetre;
      const std::vector<unsigned char> bytes = PngPicture(scene, png);
      // Written by length, since PNG data contains zero bytes that would end a C string.
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      break;
    }
    case Format::Html:
      out << HtmlPage(scene, svg);
      break;
    case Format::GeoJson:
      out << GeoJsonDocument(scene, files.placement, files.geojsonLayer);
      break;
  }
}

void ViewOutputs::Write(const Scene& scene) {
  for (const Output& output : outputs) {
    try {
      Draw(output, scene);
    } catch (const std::exception& e) {
      throw ClientError{kBadInput, output.option + ": " + e.what()};
    }
  }
  // Must stay a separate loop: finishing inside the first one would already have finished the PNG
  // when the SVG fails to draw.
  for (const Output& output : outputs) output.file->Finish();
}

}  // namespace atlas
