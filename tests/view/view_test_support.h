// What several view tests need: base64 and data URI decoding, the SVG read with libxml2, and
// the parts of a view that the tests look into.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

namespace atlas {

std::vector<unsigned char> DecodeBase64(const std::string& text);

// The image in a "data:image/png;base64,..." URI; empty when it is not one.
cv::Mat DecodePngDataUri(const std::string& uri);

// One element of a parsed XML document: its name and attributes.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;

  std::string Attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
  }
};

// Every element of `xml` in document order, parsed by libxml2 (namespaced attributes keyed as
// "prefix:name"). `error` receives libxml2's message when the text is not well-formed XML.
std::vector<XmlElement> ParseXml(const std::string& xml, std::string& error);

// The numbers of a whitespace-separated list.
std::vector<double> Numbers(const std::string& text);

// The elements of an SVG document; a test expectation fails when it is not well-formed.
std::vector<XmlElement> ParseSvg(const std::string& svg);

// The map image embedded in an SVG's elements; empty when there is none.
cv::Mat BackdropOf(const std::vector<XmlElement>& svg);

// The features of the network itself in a GeoJSON document, subareas and links, in the
// document's order; a test expectation fails when there are none.
std::vector<nlohmann::json> NetworkFeatures(const std::string& geojson);

}  // namespace atlas
