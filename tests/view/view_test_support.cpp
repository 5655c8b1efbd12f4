/*
 * Turns the text that views produce into values a test can compare: SVG becomes a flat list of
 * elements, an embedded picture becomes pixels, and GeoJSON is reduced to its network features.
 * ParseSvg wraps ParseXml with a test expectation, and its list is what BackdropOf searches before
 * handing the link to DecodePngDataUri and DecodeBase64. No function keeps state between calls.
 */
#include "tests/view/view_test_support.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <opencv2/imgcodecs.hpp>

#include <sstream>

namespace atlas {

// Characters outside the alphabet are skipped, which covers both "=" padding and line breaks.
// "TWE=" has digits 19, 22 and 4: after two digits 12 bits give the byte 77, after the third 10
// bits give 97, and the two bits left over are dropped.
std::vector<unsigned char> DecodeBase64(const std::string& text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> bytes;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    const std::size_t value = kDigits.find(c);
    if (value == std::string::npos) continue;
    // Old bits are never cleared; they shift out of the top of the unsigned value, and the mask
    // with 255 keeps them out of each byte.
    group = (group << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((group >> bits) & 255));
    }
  }
  return bytes;
}

cv::Mat DecodePngDataUri(const std::string& uri) {
  const std::string prefix = "data:image/png;base64,";
  if (uri.rfind(prefix, 0) != 0) return cv::Mat();
  return cv::imdecode(DecodeBase64(uri.substr(prefix.size())), cv::IMREAD_UNCHANGED);
}

namespace {

// An element is stored before its children are visited, which gives document order. Recursion goes
// one level deeper for each level of nesting, while siblings are handled by the loop.
void Collect(xmlNode* node, std::vector<XmlElement>& elements) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    XmlElement element;
    element.name = reinterpret_cast<const char*>(n->name);
    for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
      std::string key = reinterpret_cast<const char*>(a->name);
      if (a->ns != nullptr && a->ns->prefix != nullptr) key = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" + key;
      // The returned string is allocated by libxml2 and must be freed here; it is null for an
      // attribute with no content, which is stored as an empty string.
      xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
      element.attributes[key] = value != nullptr ? reinterpret_cast<const char*>(value) : "";
      xmlFree(value);
    }
    xmlChar* text = xmlNodeGetContent(n);
    // The content includes the text of descendants, so it is kept only when the element starts
    // with text: "<a>x<b>y</b></a>" gives "xy" for a, but "<a><b>y</b></a>" leaves a empty.
    if (text != nullptr && n->children != nullptr && n->children->type == XML_TEXT_NODE) {
      element.text = reinterpret_cast<const char*>(text);
    }
    xmlFree(text);
    elements.push_back(element);
    Collect(n->children, elements);
  }
}

}  // namespace

// On success `error` is left untouched, so a caller that tests it must pass it in empty, as
// ParseSvg does.
std::vector<XmlElement> ParseXml(const std::string& xml, std::string& error) {
  std::vector<XmlElement> elements;
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "picture.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* last = xmlGetLastError();
    error = last != nullptr && last->message != nullptr ? last->message : "not well-formed";
    return elements;
  }
  Collect(xmlDocGetRootElement(doc), elements);
  xmlFreeDoc(doc);
  return elements;
}

// Reading stops at the first token that is not a number: "1 2,3" gives 1 and 2.
std::vector<double> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> numbers;
  double value;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

std::vector<XmlElement> ParseSvg(const std::string& svg) {
  std::string error;
  std::vector<XmlElement> elements = ParseXml(svg, error);
  EXPECT_EQ(error, "");
  return elements;
}

cv::Mat BackdropOf(const std::vector<XmlElement>& svg) {
  for (const XmlElement& e : svg)
    if (e.name == "image" && e.Attribute("id") == "map") return DecodePngDataUri(e.Attribute("xlink:href"));
  return cv::Mat();
}

std::vector<nlohmann::json> NetworkFeatures(const std::string& geojson) {
  std::vector<nlohmann::json> features;
  // Malformed JSON throws here, and a missing "features", "properties" or "kind" throws from at().
  const nlohmann::json document = nlohmann::json::parse(geojson);
  for (const nlohmann::json& feature : document.at("features")) {
    const nlohmann::json& kind = feature.at("properties").at("kind");
    if (kind == "subarea" || kind == "link") features.push_back(feature);
  }
  EXPECT_FALSE(features.empty());
  return features;
}

}  // namespace atlas
