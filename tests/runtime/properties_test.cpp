/*
 * Checks how coil::Properties reads a default table, keeps set values apart from defaults, merges
 * two sets and parses a configuration file, and how coil::stringTo converts text and reports
 * failure. The tests share no state, so their order doesn't matter. The table cases pin down the
 * layout that component profiles such as the probe's are written in.
 */
#include "coil/Properties.h"

#include <gtest/gtest.h>

#include <sstream>

#include "coil/stringutil.h"

namespace {

TEST(PropertiesTable, ReadsDefaultsUpToTheEmptyKey) {
  // The pair after the empty key is complete, so it can only be missing because reading stopped.
  const char* const table[] = {"implementation_id", "Probe", "conf.default.MapData", "data/atlas.png",
                               "", "after.terminator", "ignored"};
  coil::Properties props(table);
  EXPECT_EQ(props.getProperty("implementation_id"), "Probe");
  EXPECT_EQ(props.getProperty("conf.default.MapData"), "data/atlas.png");
  EXPECT_EQ(props.getDefault("conf.default.MapData"), "data/atlas.png");
  EXPECT_FALSE(props.hasKey("after.terminator"));
  EXPECT_EQ(props.propertyNames(), (std::vector<std::string>{"implementation_id", "conf.default.MapData"}));
}

TEST(PropertiesTable, NullKeyStopsReadingAndNullValueIsEmpty) {
  // Read in pairs: the first null is the value of "a" and doesn't end the table, while the second
  // stands where a key belongs and does.
  const char* const table[] = {"a", nullptr, "b", "2", nullptr, "c", "3", ""};
  coil::Properties props(table);
  EXPECT_TRUE(props.hasKey("a"));
  EXPECT_EQ(props.getProperty("a", "fallback"), "fallback");
  EXPECT_EQ(props.getProperty("b"), "2");
  EXPECT_FALSE(props.hasKey("c"));
}

TEST(Properties, ValueBeatsDefaultAndMergeCopiesEffectiveValues) {
  const char* const table[] = {"conf.default.x", "1", "conf.default.y", "2", ""};
  coil::Properties base(table);
  // The default "1" is not reported as the previous value.
  EXPECT_EQ(base.setProperty("conf.default.x", "10"), "");
  EXPECT_EQ(base.getProperty("conf.default.x"), "10");
  EXPECT_EQ(base.getProperty("missing", "def"), "def");
  EXPECT_EQ(base.getNode("conf.default").getProperty("y"), "2");

  coil::Properties over;
  over.setProperty("conf.default.y", "20");
  over.setProperty("new.key", "v");
  base << over;
  EXPECT_EQ(base.getProperty("conf.default.x"), "10");
  EXPECT_EQ(base.getProperty("conf.default.y"), "20");
  EXPECT_EQ(base.getProperty("new.key"), "v");
  ASSERT_NE(base.findNode("conf"), nullptr);
  // The merge has to reuse the existing "default" node; a second one beside it would make this 2.
  EXPECT_EQ(base.findNode("conf")->getLeaf().size(), 1u);
}

TEST(Properties, LoadsColonEqualsBlankCommentsAndContinuations) {
  // The continuation line loses its leading blanks, giving "first second", and the "\r" of the
  // last line is dropped with the trailing blanks.
  std::istringstream file(
      "# comment line\n"
      "! another comment\n"
      "\n"
      "naming.formats: %h.host_cxt/%n.rtc\n"
      "corba.nameservers=127.0.0.1:2809\n"
      "manager.name  blank-separated\n"
      "long.value: first \\\n"
      "   second\n"
      "  spaced.key  :  spaced value  \r\n");
  coil::Properties props;
  props.load(file);
  EXPECT_EQ(props.getProperty("naming.formats"), "%h.host_cxt/%n.rtc");
  EXPECT_EQ(props.getProperty("corba.nameservers"), "127.0.0.1:2809");
  EXPECT_EQ(props.getProperty("manager.name"), "blank-separated");
  EXPECT_EQ(props.getProperty("long.value"), "first second");
  EXPECT_EQ(props.getProperty("spaced.key"), "spaced value");
  // One entry for each key read above; the comments and the blank line add none.
  EXPECT_EQ(props.size(), 5);
}

struct DoubleCase {
  const char* text;
  bool ok;
  double value;
};

TEST(StringTo, DoublesByStreamExtraction) {
  // 7.0 is the value set before each conversion, so the failing cases also prove that the variable
  // is left alone.
  const DoubleCase cases[] = {{"0.1", true, 0.1},  {" 2.5", true, 2.5}, {"1e-3", true, 0.001},
                              {"-4", true, -4.0},  {"abc", false, 7.0}, {"", false, 7.0}};
  for (const DoubleCase& c : cases) {
    double v = 7.0;
    EXPECT_EQ(coil::stringTo(v, c.text), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  double v = 7.0;
  EXPECT_FALSE(coil::stringTo(v, nullptr));
}

TEST(StringTo, BoolWordsInAnyCase) {
  const char* yes[] = {"true", "1", "YES", "On", "TRUE"};
  const char* no[] = {"false", "0", "no", "OFF", "False"};
  for (const char* t : yes) {
    // Starts from the opposite value, so a converter that succeeds without writing is caught.
    bool b = false;
    EXPECT_TRUE(coil::stringTo(b, t) && b) << t;
  }
  for (const char* t : no) {
    bool b = true;
    EXPECT_TRUE(coil::stringTo(b, t) && !b) << t;
  }
  bool b = true;
  EXPECT_FALSE(coil::stringTo(b, "maybe"));
  EXPECT_TRUE(b);
}

TEST(StringTo, StringTakesTheWholeText) {
  std::string s;
  // The blank matters: extraction with >> would stop at "data/my".
  EXPECT_TRUE(coil::stringTo(s, "data/my map.png"));
  EXPECT_EQ(s, "data/my map.png");
  EXPECT_TRUE(coil::stringTo(s, ""));
  EXPECT_EQ(s, "");
  int i = 0;
  EXPECT_TRUE(coil::stringTo(i, "42"));
  EXPECT_EQ(i, 42);
}

}  // namespace
