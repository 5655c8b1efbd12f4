// The SVG read back by a real XML parser (libxml2): every kept subarea and every link exactly
// once with its data, in the right place of the picture, the map image within its budget.
#include "view/svg_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "tests/view/pipeline_scene.h"
#include "tests/view/scene_fixtures.h"
#include "tests/view/view_test_support.h"
#include "view/scene_graph.h"
#include "view/scene_legend.h"

namespace atlas {
namespace {

// The expectations here are not fatal, so the caller goes on with whatever was parsed and may
// report further failures.
std::vector<XmlElement> Parse(const std::string& svg) {
  std::string error;
  std::vector<XmlElement> elements = ParseXml(svg, error);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(elements.empty());
  return elements;
}

// Compares the whole class attribute, so an element with a second class would not be found. The
// result points into `elements`, which has to outlive it and stay unchanged.
std::vector<const XmlElement*> OfClass(const std::vector<XmlElement>& elements, const std::string& name,
                                       const std::string& cls) {
  std::vector<const XmlElement*> found;
  for (const XmlElement& e : elements) {
    if (e.name == name && e.Attribute("class") == cls) found.push_back(&e);
  }
  return found;
}

// The marks of the network itself, which carry data; the legend's key draws one of each too.
std::vector<const XmlElement*> NetworkMarks(const std::vector<XmlElement>& elements, const std::string& name,
                                            const std::string& cls) {
  std::vector<const XmlElement*> found;
  for (const XmlElement* e : OfClass(elements, name, cls)) {
    // Subareas carry `data-id`, while links and other lines between two subareas carry
    // `data-first`. An element with neither is a sample in the key.
    if (!e->Attribute("data-id").empty() || !e->Attribute("data-first").empty()) found.push_back(e);
  }
  return found;
}

// The picture's frame as DrawScene lays it out: the map 24 units in from the top-left corner.
Vec2 InPicture(const Scene& scene, const Vec2& p) {
  // One unit is a thousandth of the map's longer side. On the 10 m by 6 m map it is 0.01 m, so the
  // point (1, 1) lands at (1.24, 5.24): y is measured down from the top.
  const double unit = std::max(scene.WidthMetres(), scene.HeightMetres()) / 1000.0;
  return Vec2(24.0 * unit + p.x, 24.0 * unit + scene.HeightMetres() - p.y);
}

// SVG allows commas between coordinates, so they are turned into spaces before the numbers are
// read. "1,2 3,4" gives (1, 2) and (3, 4); a last number without a partner is dropped.
std::vector<Vec2> PolygonPoints(const std::string& points) {
  std::string spaced = points;
  for (char& c : spaced) {
    if (c == ',') c = ' ';
  }
  const std::vector<double> n = Numbers(spaced);
  std::vector<Vec2> result;
  for (std::size_t i = 0; i + 1 < n.size(); i += 2) result.emplace_back(n[i], n[i + 1]);
  return result;
}

void ExpectEverySubareaOnce(const Scene& scene, const std::vector<XmlElement>& elements) {
  std::map<int, const XmlElement*> drawn;
  for (const XmlElement* e : OfClass(elements, "polygon", "subarea")) {
    const int id = std::stoi(e->Attribute("data-id"));
    // emplace reports false when the id is already there, so a second polygon for the same subarea
    // fails here.
    EXPECT_TRUE(drawn.emplace(id, e).second) << "subarea " << id << " drawn twice";
    EXPECT_EQ(e->Attribute("id"), "subarea-" + std::to_string(id));
  }
  // With no duplicates, equal counts and each id found below, the two sets are the same: nothing
  // is missing and nothing extra is drawn.
  ASSERT_EQ(drawn.size(), scene.subareas.size());
  for (const SceneSubarea& s : scene.subareas) {
    // Must be fatal: operator[] on a missing id would insert a null pointer, and the next line
    // would read through it.
    ASSERT_EQ(drawn.count(s.id), 1u) << "subarea " << s.id << " missing";
    const XmlElement& e = *drawn[s.id];
    EXPECT_EQ(e.Attribute("data-population"), std::to_string(s.population));
    // The numbers were rounded when written as text, so they are compared to a thousandth and not
    // exactly.
    EXPECT_NEAR(std::stod(e.Attribute("data-area")), OutlineArea(s.outline), 1e-3);
    const std::vector<double> neighbours = Numbers(e.Attribute("data-neighbours"));
    const std::vector<double> widths = Numbers(e.Attribute("data-link-widths"));
    // Neighbours and widths are parallel lists in link order, so both need one entry for each link
    // before the loop indexes them.
    ASSERT_EQ(neighbours.size(), s.links.size()) << s.id;
    ASSERT_EQ(widths.size(), s.links.size()) << s.id;
    for (std::size_t k = 0; k < s.links.size(); ++k) {
      EXPECT_EQ(neighbours[k], s.links[k].neighbour);
      EXPECT_NEAR(widths[k], s.links[k].border.Length(), 1e-3);
    }
    const std::vector<Vec2> points = PolygonPoints(e.Attribute("points"));
    ASSERT_EQ(points.size(), s.outline.size());
    for (std::size_t v = 0; v < points.size(); ++v) {
      // Comparing vertex by vertex also checks that the outline's order and direction survive in
      // the drawing.
      const Vec2 expected = InPicture(scene, s.outline[v]);
      EXPECT_NEAR(points[v].x, expected.x, 1e-3);
      EXPECT_NEAR(points[v].y, expected.y, 1e-3);
    }
  }
}

void ExpectEveryLinkOnce(const Scene& scene, const std::vector<XmlElement>& elements) {
  using Key = std::tuple<int, int, long, long, long, long>;
  // Coordinates are rounded to whole thousandths so that text read back and computed values give
  // equal keys: 1.2400001 and 1.24 both become 1240. The ends are not sorted, so a line has to run
  // the same way as its border.
  const auto key = [](int a, int b, Vec2 p, Vec2 q) {
    return Key(a, b, std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(q.x * 1000), std::lround(q.y * 1000));
  };
  // A multiset keeps repeats, so a link drawn twice is counted twice; a plain set would hide it.
  std::multiset<Key> drawn;
  for (const XmlElement* e : NetworkMarks(elements, "line", "link")) {
    drawn.insert(key(std::stoi(e->Attribute("data-first")), std::stoi(e->Attribute("data-second")),
                     Vec2(std::stod(e->Attribute("x1")), std::stod(e->Attribute("y1"))),
                     Vec2(std::stod(e->Attribute("x2")), std::stod(e->Attribute("y2")))));
  }
  const std::vector<DrawnLink> links = UniqueLinks(scene.subareas);
  EXPECT_EQ(drawn.size(), links.size());
  for (const DrawnLink& link : links) {
    // Two subareas can share several borders, so the ids alone do not name a link and the ends
    // belong in the key.
    const Key k = key(link.first, link.second, InPicture(scene, link.border.start), InPicture(scene, link.border.End()));
    EXPECT_EQ(drawn.count(k), 1u) << "link " << link.first << "-" << link.second;
  }
}

TEST(SvgPicture, HoldsEverySubareaAndEveryLinkOnceWithItsData) {
  const Scene scene = SquaresScene();
  const std::vector<XmlElement> elements = Parse(SvgPicture(scene));
  ExpectEverySubareaOnce(scene, elements);
  ExpectEveryLinkOnce(scene, elements);
  EXPECT_EQ(NetworkMarks(elements, "line", "narrow").size(), 1u);
  // One graph line for each linked pair: 1-2, 1-4, 2-3 and 4-5. The two borders between 1 and 2 do
  // not add a second one.
  EXPECT_EQ(NetworkMarks(elements, "line", "graph").size(), 4u);
  EXPECT_EQ(OfClass(elements, "line", "link").size(), 5u + 1u) << "five links and one in the key";
  EXPECT_EQ(OfClass(elements, "circle", "centre").size(), 5u + 2u) << "five centres and two in the key";
  EXPECT_EQ(OfClass(elements, "path", "dropped").size(), 1u);
}

// The same checks on a network from the pipeline, with outlines and borders that were not chosen
// by hand.
TEST(SvgPicture, HoldsTheDefaultMapsNetwork) {
  const Scene scene = PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3);
  const std::vector<XmlElement> elements = Parse(SvgPicture(scene));
  ExpectEverySubareaOnce(scene, elements);
  ExpectEveryLinkOnce(scene, elements);
}

TEST(SvgPicture, LinkedSubareasHaveDifferentFills) {
  const Scene scene = SquaresScene();
  std::map<int, std::string> fill;
  const std::vector<XmlElement> elements = Parse(SvgPicture(scene));
  for (const XmlElement* e : OfClass(elements, "polygon", "subarea")) {
    fill[std::stoi(e->Attribute("data-id"))] = e->Attribute("fill");
  }
  for (const DrawnLink& link : UniqueLinks(scene.subareas)) EXPECT_NE(fill[link.first], fill[link.second]);
  // These two share no link, so the loop above misses them; their narrow edge still demands
  // different fills.
  EXPECT_NE(fill[2], fill[5]);
}

TEST(SvgPicture, ShowsTheRouteSeedAndEscapedLegend) {
  const Scene scene = SquaresScene();
  const std::vector<XmlElement> elements = Parse(SvgPicture(scene));
  std::set<std::string> texts;
  int routes = 0;
  for (const XmlElement& e : elements) {
    if (e.name == "title") {
      // The parser has already turned the entities back into characters, so equal text shows that
      // the name was escaped once and not twice.
      EXPECT_EQ(e.text, "squares & <rooms>");
    }
    if (e.name == "text") texts.insert(e.text);
    if (e.Attribute("class") == "route") {
      ++routes;
      EXPECT_EQ(e.Attribute("data-subareas"), "1 2 3");
    }
    if (e.name == "polyline" && e.Attribute("class") == "route-line") {
      // The route has four points: the start, the midpoints (3, 1.5) and (5, 2), and the goal.
      EXPECT_EQ(PolygonPoints(e.Attribute("points")).size(), scene.routes[0].points.size());
    }
  }
  EXPECT_EQ(routes, 1);
  EXPECT_EQ(OfClass(elements, "polygon", "seed").size(), 2u) << "the seed and its key";
  // The texts are held in a set, so a count of 1 means that the line is present, not that it is
  // drawn once.
  EXPECT_EQ(texts.count("squares & <rooms>"), 1u);
  EXPECT_EQ(texts.count("links: 5"), 1u);
  EXPECT_EQ(texts.count("subareas: 6 generated, 5 kept"), 1u);
}

// A network read from a component or a JSON file knows neither its seed nor what the pipeline
// counted before the reduction; the picture must not invent them.
TEST(SvgPicture, LeavesOutTheSeedAndCountsThatAreNotKnown) {
  Scene scene = SquaresScene();
  // The scene still holds a seed position; the flag alone has to keep it out of the picture.
  scene.seedKnown = false;
  // A count of -1 stands for unknown and must not be printed. The pixel count then stands alone on
  // its line, and the subarea line names only the kept ones.
  scene.legend.wallCount = -1;
  scene.legend.generatedCount = -1;
  const std::vector<XmlElement> elements = Parse(SvgPicture(scene));
  std::set<std::string> texts;
  for (const XmlElement& e : elements) {
    if (e.name == "text") texts.insert(e.text);
  }
  EXPECT_EQ(OfClass(elements, "polygon", "seed").size(), 1u) << "only the key's star";
  EXPECT_EQ(texts.count("6,000 pixels"), 1u);
  EXPECT_EQ(texts.count("subareas: 5 kept"), 1u);
  EXPECT_EQ(texts.count("links: 5"), 1u);
}

// The map has 100 x 60 = 6000 pixels, so a budget of exactly 6000 leaves it whole. A budget of
// 1500 halves both sides to 50 x 30, and a budget of 1 still gives an image of one pixel.
TEST(SvgPicture, EmbedsTheMapImageWithinItsPixelBudget) {
  const Scene scene = SquaresScene();
  const struct {
    long long maxPixels;
    int columns;
    int rows;
  } cases[] = {{4'000'000, 100, 60}, {6000, 100, 60}, {1500, 50, 30}, {1, 1, 1}};
  for (const auto& c : cases) {
    SvgOptions options;
    options.maxPixels = c.maxPixels;
    for (const XmlElement& e : Parse(SvgPicture(scene, options))) {
      if (e.name != "image") continue;
      const cv::Mat image = DecodePngDataUri(e.Attribute("xlink:href"));
      ASSERT_FALSE(image.empty()) << c.maxPixels;
      EXPECT_EQ(image.cols, c.columns) << c.maxPixels;
      EXPECT_EQ(image.rows, c.rows) << c.maxPixels;
      // The pixels are read only at full size, since these positions lie outside the smallest
      // image.
      if (c.maxPixels == 4'000'000) {
        // The arguments are row, then column. Row 5 is above the free rows 10 to 49, and the map's
        // 255 there becomes grey 112; row 20, column 50 is free, and its 0 becomes white.
        EXPECT_EQ(image.at<unsigned char>(5, 5), 112) << "blocked is grey";
        EXPECT_EQ(image.at<unsigned char>(20, 50), 255) << "free is white";
      }
    }
  }
}

// Equal bytes need the map image to be encoded the same way each time, as it is part of the text.
TEST(SvgPicture, IsTheSameBytesForTheSameScene) {
  EXPECT_EQ(SvgPicture(SquaresScene()), SvgPicture(SquaresScene()));
}

TEST(SvgPicture, RefusesAnUnusableSceneNamingTheField) {
  Scene scene = SquaresScene();
  // Index 1 holds the subarea with id 2, and the message has to give the id.
  scene.subareas[1].outline[0].y = NAN;
  try {
    SvgPicture(scene);
    // Reached only when nothing was thrown; without it the test would pass silently.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "cannot draw the scene: subarea 2 vertex 0 is not finite");
  }
  SvgOptions none;
  // A budget of zero has no image that fits it and is refused, while 1 is the smallest accepted
  // above.
  none.maxPixels = 0;
  EXPECT_THROW(SvgPicture(SquaresScene(), none), std::invalid_argument);
}

}  // namespace
}  // namespace atlas
