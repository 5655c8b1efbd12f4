// The HTML page as text: self-contained, holding the drawing and the panel's parts.
#include "view/html_page.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

TEST(HtmlPage, LoadsNothingFromOutside) {
  const std::string html = HtmlPage(SquaresScene());
  EXPECT_EQ(html.find("<script src"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  EXPECT_EQ(html.find("@import"), std::string::npos);
  // The only addresses are the SVG's namespace names, which are never fetched.
  const std::regex address("(https?:)?//[a-zA-Z0-9.-]+\\.[a-z]+[^\"' ]*");
  // The scheme is optional in the pattern, so addresses that start with `//` are caught too. The
  // tail takes in the path, so the whole address is compared and not just its host.
  for (auto it = std::sregex_iterator(html.begin(), html.end(), address); it != std::sregex_iterator(); ++it) {
    const std::string found = it->str();
    EXPECT_TRUE(found == "http://www.w3.org/2000/svg" || found == "http://www.w3.org/1999/xlink") << found;
  }
}

TEST(HtmlPage, HoldsTheDrawingThePanelAndTheRoutes) {
  const std::string html = HtmlPage(SquaresScene());
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  for (const char* part : {"<svg ", "id=\"subarea-1\"", "id=\"subarea-5\"", "id=\"search-id\"", "id=\"fit\"",
                           "id=\"info\"", "id=\"route-list\"", "data-route=\"0\"", "<title>squares &amp; &lt;rooms&gt;"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(html.find("<?xml"), std::string::npos) << "an inline SVG has no XML declaration";
  Scene withoutRoutes = SquaresScene();
  withoutRoutes.routes.clear();
  // The double quote in the search text ties it to the end of an attribute value; a style rule or
  // script that merely names the list does not match.
  EXPECT_EQ(HtmlPage(withoutRoutes).find("route-list\""), std::string::npos);
}

// The two scenes are built separately, so a time stamp or an order taken from memory addresses
// would show up here.
TEST(HtmlPage, IsTheSameBytesForTheSameScene) { EXPECT_EQ(HtmlPage(SquaresScene()), HtmlPage(SquaresScene())); }

}  // namespace
}  // namespace atlas
