/*
 * Checks how configuration sets reach bound variables, first directly on ConfigAdmin and then
 * through the SDO interface wrapped around it. Most tests start from the same three sets, bind
 * variables with a converter and a default text, edit a set, activate it and call update(), which
 * is the step that writes the variables. Converters either count their calls in a shared counter
 * or accept any text, so a test can tell a converted value from a fallback to the default. The SDO
 * test binds nothing and looks only at the stored values and the exceptions.
 */
#include "rtm/ConfigAdmin.h"

#include <gtest/gtest.h>

#include "coil/stringutil.h"
#include "rtm/SdoConfiguration.h"
#include "test_support.h"

namespace {

// Shared by the whole process, so a test that checks it must zero it just before the step it
// measures.
int writes = 0;

// Counts every write so that the tests see which updates went through the converter.
bool countingDouble(double& var, const char* text) {
  // Counted before the conversion, so a refused text counts as well; the three calls expected for
  // "abc" at binding depend on this.
  ++writes;
  return coil::stringTo(var, text);
}

// Three sets: "default" with scale and name, "other" with scale alone, and the hidden
// "__widget__".
coil::Properties configSets() {
  const char* const table[] = {"default.scale", "0.1", "default.name", "map", "other.scale", "0.5", "__widget__.scale",
                               "text",          ""};
  return coil::Properties(table);
}

TEST(BindParameter, RefusesNullDuplicateAndUnconvertibleDefaults) {
  RTC::ConfigAdmin admin(configSets(), "default");
  double scale = 0.0;
  EXPECT_FALSE(admin.bindParameter(nullptr, scale, "1.0", countingDouble));
  EXPECT_FALSE(admin.bindParameter("scale", scale, nullptr, countingDouble));
  EXPECT_FALSE(admin.bindParameter("bad", scale, "not-a-number", countingDouble));
  // The refused null default above did not reserve the name, so "scale" can still be bound; from
  // here on a second binding is refused and leaves its variable untouched.
  EXPECT_TRUE(admin.bindParameter("scale", scale, "1.0", countingDouble));
  double again = 0.0;
  EXPECT_FALSE(admin.bindParameter("scale", again, "2.0", countingDouble));
  EXPECT_DOUBLE_EQ(again, 0.0);
}

TEST(BindParameter, DefaultThenActiveSetValueBothThroughTheConverter) {
  RTC::ConfigAdmin admin(configSets(), "default");
  double scale = 0.0;
  writes = 0;
  ASSERT_TRUE(admin.bindParameter("scale", scale, "1.0", countingDouble));
  EXPECT_DOUBLE_EQ(scale, 0.1);
  EXPECT_EQ(writes, 2);

  // No set has "unset", so its default stays in the variable and is also appended to the active
  // set, as the last value.
  double unset = 0.0;
  ASSERT_TRUE(admin.bindParameter("unset", unset, "3.0", countingDouble));
  EXPECT_DOUBLE_EQ(unset, 3.0);
  RTC::ConfigurationSetValues set;
  ASSERT_TRUE(admin.getConfigurationSet("default", set));
  EXPECT_EQ(set.values.back(), (std::pair<std::string, std::string>{"unset", "3.0"}));
}

TEST(ConfigAdmin, ChangesReachVariablesOnlyAtUpdateAfterActivation) {
  RTC::ConfigAdmin admin(configSets(), "default");
  double scale = 0.0;
  ASSERT_TRUE(admin.bindParameter("scale", scale, "1.0", countingDouble));

  // Editing the active set makes the configuration inactive, and update() then writes nothing:
  // scale stays 0.1 until the set is activated again.
  ASSERT_TRUE(admin.setConfigurationSetValues({"default", {{"scale", "0.25"}}}));
  EXPECT_FALSE(admin.isActive());
  EXPECT_FALSE(admin.update());
  EXPECT_DOUBLE_EQ(scale, 0.1);

  ASSERT_TRUE(admin.activateConfigurationSet("default"));
  EXPECT_DOUBLE_EQ(scale, 0.1);
  writes = 0;
  EXPECT_TRUE(admin.update());
  EXPECT_DOUBLE_EQ(scale, 0.25);
  // One call only: an accepted value is converted directly, without going through the default
  // first.
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(admin.update());

  ASSERT_TRUE(admin.activateConfigurationSet("other"));
  admin.update();
  EXPECT_DOUBLE_EQ(scale, 0.5);
  EXPECT_EQ(admin.getActiveId(), "other");
}

TEST(ConfigAdmin, RefusedValueGivesTheBoundDefaultNotThePreviousValue) {
  // As OpenRTM-aist 2.1's ConfigAdmin: the converter is asked again with the bindParameter
  // default, at binding and at every update.
  const char* const table[] = {"default.scale", "abc", ""};
  RTC::ConfigAdmin admin(coil::Properties(table), "default");
  double scale = 0.0;
  writes = 0;
  ASSERT_TRUE(admin.bindParameter("scale", scale, "1.0", countingDouble));
  EXPECT_DOUBLE_EQ(scale, 1.0);
  EXPECT_EQ(writes, 3) << "default, refused value, default again";

  const char* const refused[] = {"abc", "", "inf"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // Each round first brings scale to 0.25, so the 1.0 expected below can't be left over from the
    // round before.
    ASSERT_TRUE(admin.setConfigurationSetValues({"default", {{"scale", "0.25"}}}));
    ASSERT_TRUE(admin.activateConfigurationSet("default"));
    admin.update();
    ASSERT_DOUBLE_EQ(scale, 0.25);
    ASSERT_TRUE(admin.setConfigurationSetValues({"default", {{"scale", text}}}));
    ASSERT_TRUE(admin.activateConfigurationSet("default"));
    admin.update();
    EXPECT_DOUBLE_EQ(scale, 1.0);
  }
}

// Accepts every text, so the fallback to the bound default never comes into play.
bool copyText(std::string& var, const char* text) {
  var = text;
  return true;
}

// An empty MapData set remotely once read back as the set's own default and loaded the default
// map; an empty value set on purpose now reaches the variable as it is.
TEST(ConfigAdmin, AValueSetEmptyReachesTheVariableEmpty) {
  RTC::ConfigAdmin admin(configSets(), "default");
  std::string name;
  ASSERT_TRUE(admin.bindParameter("name", name, "fallback", copyText));
  EXPECT_EQ(name, "map");
  ASSERT_TRUE(admin.setConfigurationSetValues({"default", {{"name", ""}}}));
  ASSERT_TRUE(admin.activateConfigurationSet("default"));
  admin.update();
  EXPECT_EQ(name, "");
  RTC::ConfigurationSetValues set;
  ASSERT_TRUE(admin.getConfigurationSet("default", set));
  for (const auto& kv : set.values) {
    if (kv.first == "name") {
      EXPECT_EQ(kv.second, "");
    }
  }
}

TEST(ConfigAdmin, ActivationRefusesEmptyUnknownAndHiddenSets) {
  RTC::ConfigAdmin admin(configSets(), "default");
  for (const char* id : {"", "missing", "__widget__"}) EXPECT_FALSE(admin.activateConfigurationSet(id)) << id;
  EXPECT_FALSE(admin.setConfigurationSetValues({"", {{"scale", "1"}}}));
  // Setting values under an unknown id creates that set. The total becomes 4 because the hidden
  // set is listed too, although it can't be activated.
  ASSERT_TRUE(admin.setConfigurationSetValues({"fresh", {{"scale", "9"}}}));
  EXPECT_TRUE(admin.haveConfig("fresh"));
  EXPECT_EQ(admin.getConfigurationSets().size(), 4u);
}

TEST(SdoConfiguration, RemoteOperationsAnswerWithTheStandardExceptions) {
  // Values in an Any need the ORB's type-code machinery, which ORB_init sets up.
  atlas::runtime_test::clientOrb();
  RTC::ConfigAdmin admin(configSets(), "default");
  SDOPackage::Configuration_impl config(admin);

  SDOPackage::ConfigurationSet_var active = config.get_active_configuration_set();
  EXPECT_STREQ(active->id.in(), "default");
  ASSERT_EQ(active->configuration_data.length(), 2u);
  // The Any keeps ownership of the extracted string, so this pointer is valid only while `active`
  // holds the same set; it must be extracted again after `active` is reassigned.
  const char* value = nullptr;
  ASSERT_TRUE(active->configuration_data[0].value >>= value);
  EXPECT_STREQ(value, "0.1");

  SDOPackage::ConfigurationSetList_var sets = config.get_configuration_sets();
  EXPECT_EQ(sets->length(), 3u);
  EXPECT_THROW(config.get_configuration_set("missing"), SDOPackage::InternalError);

  SDOPackage::ConfigurationSet change;
  change.id = "";
  EXPECT_THROW(config.set_configuration_set_values(change), SDOPackage::InvalidParameter);
  change.id = "default";
  change.configuration_data.length(1);
  change.configuration_data[0].name = "scale";
  change.configuration_data[0].value <<= "0.75";
  EXPECT_TRUE(config.set_configuration_set_values(change));
  // The change has left the configuration inactive, so there is no active set to return until the
  // activation below succeeds.
  EXPECT_THROW(config.get_active_configuration_set(), SDOPackage::NotAvailable);
  EXPECT_THROW(config.activate_configuration_set("_hidden"), SDOPackage::InvalidParameter);
  EXPECT_TRUE(config.activate_configuration_set("default"));
  active = config.get_active_configuration_set();
  ASSERT_TRUE(active->configuration_data[0].value >>= value);
  EXPECT_STREQ(value, "0.75");
}

}  // namespace
