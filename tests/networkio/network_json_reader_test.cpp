// The network JSON read back: what WriteNetworkJson writes comes back as the very records, and
// every broken document is refused with the place and the reason.
#include "networkio/network_json_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "networkio/network_json.h"

namespace atlas {
namespace {

// Records chosen to be hard to carry through text. 0.1 + 0.2 is 0.30000000000000004 and
// 12.000000000000002 is the next double above 12, so a writer that rounds to fewer than 17
// significant digits fails on them; 1e-300 needs its exponent kept.
std::vector<AreaRecord> SomeAreas() {
  AreaRecord a;
  a.id = 7;
  a.population = 3;
  a.vertexes = {{0.1 + 0.2, 1e-300}, {-4.5, 2.0}, {12.000000000000002, 7.25}};
  // A link to a subarea listed further on, and two to one neighbour.
  a.links = {{9, {0.3, 0.0}, {1.0, 2.0}}, {9, {0.3, 0.0}, {1.0, 2.0}}};
  AreaRecord b;
  b.id = 9;
  b.vertexes = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // One link back against two from the other side: links need not pair up, and the repeated one
  // must not be dropped on the way.
  b.links = {{7, {1.0, 2.0}, {0.3, 0.0}}};
  // A negative id and an empty list of links are both valid.
  AreaRecord lonely;
  lonely.id = -2;
  lonely.vertexes = {{5, 5}, {6, 5}, {6, 6}};
  return {a, b, lonely};
}

// The sizes are asserted before the loops that index both lists, since a shorter written list
// would be read past its end. A failed assertion leaves only this helper, not the test that called
// it; the field checks carry on, so one run shows all differing fields of the records it reaches.
void ExpectSameRecords(const std::vector<AreaRecord>& read, const std::vector<AreaRecord>& written) {
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].id, written[i].id);
    EXPECT_EQ(read[i].population, written[i].population);
    EXPECT_EQ(read[i].vertexes, written[i].vertexes);
    ASSERT_EQ(read[i].links.size(), written[i].links.size());
    for (std::size_t k = 0; k < read[i].links.size(); ++k) {
      EXPECT_EQ(read[i].links[k].id, written[i].links[k].id);
      EXPECT_EQ(read[i].links[k].p1, written[i].links[k].p1);
      EXPECT_EQ(read[i].links[k].p2, written[i].links[k].p2);
    }
  }
}

// Writer and reader are held to each other here and not to a fixed text, so a change of format has
// to be made in both.
TEST(NetworkJsonReaderTest, ReadsBackWhatTheWriterWrites) {
  const std::vector<AreaRecord> areas = SomeAreas();
  std::ostringstream text;
  WriteNetworkJson(areas, text);
  const NetworkJsonReading reading = ReadNetworkJson(text.str());
  EXPECT_EQ(reading.problem, "");
  ExpectSameRecords(reading.areas, areas);
}

// No areas and no problem: success is told by the empty problem text, not by whether areas came
// back.
TEST(NetworkJsonReaderTest, EmptyNetworkIsANetwork) {
  const NetworkJsonReading reading = ReadNetworkJson("{\"subareas\": []}");
  EXPECT_EQ(reading.problem, "");
  EXPECT_TRUE(reading.areas.empty());
}

// The problem texts are compared whole, so a new wording in the reader needs the same change here.
// Syntax errors count bytes from 1 and may point one past the end: the unfinished array has 14
// bytes and is refused at byte 15. A number such as 1e999 is refused while parsing, before there
// is a place to name.
TEST(NetworkJsonReaderTest, RefusesBrokenDocumentsNamingThePlace) {
  // Three vertexes, the fewest the reader accepts, so that a case using them is refused for its
  // other fault and not for its outline.
  const std::string square = "\"vertexes\": [[0, 0], [1, 0], [1, 1]]";
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "not JSON (syntax error at byte 1)"},
      {"{\"subareas\": [", "not JSON (syntax error at byte 15)"},
      {"[]", "the document: not an object"},
      {"{}", "the document: no member \"subareas\""},
      {"{\"subareas\": {}}", "the document.subareas: not an array"},
      {"{\"subareas\": [3]}", "subareas[0]: not an object"},
      {"{\"subareas\": [{\"population\": 0, " + square + ", \"links\": []}]}", "subareas[0]: no member \"id\""},
      {"{\"subareas\": [{\"id\": 1.5, \"population\": 0, " + square + ", \"links\": []}]}",
       "subareas[0].id: not a whole number that fits an int"},
      {"{\"subareas\": [{\"id\": 4294967296, \"population\": 0, " + square + ", \"links\": []}]}",
       "subareas[0].id: not a whole number that fits an int"},
      {"{\"subareas\": [{\"id\": 1, \"population\": \"0\", " + square + ", \"links\": []}]}",
       "subareas[0].population: not a whole number that fits an int"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, \"vertexes\": [[0, 0], [1, 0]], \"links\": []}]}",
       "subareas[0].vertexes: fewer than three vertexes"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, \"vertexes\": [[0, 0], [1], [1, 1]], \"links\": []}]}",
       "subareas[0].vertexes[1]: not a point [x, y] of two numbers"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, \"vertexes\": [[0, 0], [1, 1e999], [1, 1]], \"links\": []}]}",
       "not JSON (a number beyond the range of a double)"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, \"vertexes\": [[0, 0], [null, 0], [1, 1]], \"links\": []}]}",
       "subareas[0].vertexes[1]: not a point [x, y] of two numbers"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, " + square + "}]}", "subareas[0]: no member \"links\""},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, " + square + ", \"links\": [{\"id\": 1}]}]}",
       "subareas[0].links[0]: no member \"border\""},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, " + square +
           ", \"links\": [{\"id\": 1, \"border\": [[0, 0]]}]}]}",
       "subareas[0].links[0].border: not two points [x, y]"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, " + square +
           ", \"links\": [{\"id\": 2, \"border\": [[0, 0], [1, 0]]}]}]}",
       "subareas[0].links[0].id: no subarea 2 in the network"},
      {"{\"subareas\": [{\"id\": 1, \"population\": 0, " + square +
           ", \"links\": []}, {\"id\": 1, \"population\": 0, " + square + ", \"links\": []}]}",
       "subareas[1].id: subarea 1 is listed twice"},
  };
  // The checks do not stop the loop, and the document is printed with a failure because the cases
  // have no names.
  for (const auto& c : cases) {
    const NetworkJsonReading reading = ReadNetworkJson(c.text);
    EXPECT_EQ(reading.problem, c.problem) << c.text;
    // A refusal hands back no areas at all, even when some were sound: in the last case the first
    // subarea is valid and only the second repeats its id.
    EXPECT_TRUE(reading.areas.empty()) << c.text;
  }
}

}  // namespace
}  // namespace atlas
