// The component's "RoomService" port, reached as its peers reach it: through a real omniNames and
// the reference the port publishes on `connect`; and `atlas rooms --name-server` reading it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Places.hh"
#include "tests/component/loader_process.h"

namespace atlas::component_test {
namespace {

using runtime_test::TempDir;

// Runs `atlas ARGUMENTS...` in `dir`; its standard output and error go to "tool.out" there.
int RunAtlas(const TempDir& dir, const std::vector<std::string>& arguments, std::string& output) {
  // With `sh -c`, the word after the script text becomes `$0` and the rest become `$@`, so the
  // folder has to come before the program, and `arguments` has to follow it.
  std::vector<std::string> args = {"-c", kInFolder, dir.path(), ATLAS_PROGRAM};
  args.insert(args.end(), arguments.begin(), arguments.end());
  runtime_test::ChildProcess tool("/bin/sh", args, dir.path() + "/tool.out");
  const int status = tool.wait();
  output = tool.output();
  return status;
}

class RoomServiceTest : public AtlasLoaderProcess {
 protected:
  // Needs `rtc`, so call it after Start. The caller owns the returned reference and keeps it in a
  // `_var`; the untyped one is released here.
  Places::RoomService_ptr RoomService() {
    CORBA::Object_var obj =
        ProvidedObject(orb, rtc, "AtlasLoader0", "RoomService", "port.Places::RoomService.RoomService");
    return Places::RoomService::_narrow(obj);
  }
};

TEST_F(RoomServiceTest, TheProfileListsTheRoomPortBesideTheOthers) {
  // A fatal failure inside Start only leaves Start; without this wrapper the test would go on to
  // use a component that is not there.
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(WriteKnownImage(dir), kKnownScale)));
  RTC::ComponentProfile_var profile = rtc->get_component_profile();
  // A set makes the comparison independent of the order in which the profile lists its ports.
  std::set<std::string> ports;
  for (CORBA::ULong i = 0; i < profile->port_profiles.length(); ++i) ports.insert(profile->port_profiles[i].name.in());
  EXPECT_EQ(ports, (std::set<std::string>{"AtlasLoader0.AbsoluteMapService", "AtlasLoader0.AreaInfoService",
                                          "AtlasLoader0.RoomService", "AtlasLoader0.RouteService"}));
  ExpectCleanExitOnSigint();
}

TEST_F(RoomServiceTest, ActivationPublishesTheRoomsOfTheNetworkAndDeactivationDiscardsThem) {
  const std::string mapFile = WriteKnownImage(dir);
  ASSERT_NO_FATAL_FAILURE(Start(MapOptions(mapFile, kKnownScale)));
  // Taken before activation and used until after deactivation: the one reference has to answer in
  // each state.
  Places::RoomService_var rooms = RoomService();
  ASSERT_FALSE(CORBA::is_nil(rooms));
  Places::TimedRooms_var inactive = rooms->getRooms();
  EXPECT_EQ(inactive->rooms.length(), 0u);
  EXPECT_EQ(inactive->doors.length(), 0u);

  Activate();
  Places::TimedRooms_var active = rooms->getRooms();
  // The door between the first two rooms is wide enough for the robot, which gives at least two
  // rooms and one door.
  ASSERT_GE(active->rooms.length(), 2u);
  ASSERT_GE(active->doors.length(), 1u);
  // Every subarea of the served network lies in exactly one room.
  Pax::AreaInfoService_var areas = AreaService();
  Pax::TimedAreaInfo_var network = areas->getAreaInfo();
  // A multiset keeps repeats, so a subarea listed in two rooms makes the comparison with the
  // served ids fail, as does one in no room.
  std::multiset<int> inRooms;
  for (CORBA::ULong r = 0; r < active->rooms.length(); ++r) {
    // Rooms are numbered from 1 in reply order: index 0 holds room 1.
    EXPECT_EQ(active->rooms[r].number, static_cast<CORBA::Long>(r + 1));
    EXPECT_GT(active->rooms[r].area, 0.0);
    EXPECT_GE(active->rooms[r].outline.length(), 1u);
    for (CORBA::ULong s = 0; s < active->rooms[r].subareas.length(); ++s) inRooms.insert(active->rooms[r].subareas[s]);
  }
  std::multiset<int> served;
  for (CORBA::ULong i = 0; i < network->data.length(); ++i) served.insert(network->data[i].id);
  EXPECT_EQ(inRooms, served);
  for (CORBA::ULong d = 0; d < active->doors.length(); ++d) {
    EXPECT_GT(active->doors[d].width, 0.0);
    // The strict order also rules out a door from a room to itself.
    EXPECT_LT(active->doors[d].roomA, active->doors[d].roomB);
  }

  // atlas reads the same rooms from the port as it finds on the map itself.
  TempDir toolDir;
  std::string servedJson;
  std::string localJson;
  // This has to run before Deactivate, while the port still has rooms to give.
  ASSERT_EQ(RunAtlas(toolDir, {"rooms", "--name-server", names.address(), "--json", "-"}, servedJson), 0)
      << servedJson;
  // No radius is passed, so equal output relies on the tool's own value agreeing with the
  // component's. The scale goes over as "0.050000".
  ASSERT_EQ(RunAtlas(toolDir, {"rooms", mapFile, "--scale", std::to_string(kKnownScale), "--json", "-"}, localJson),
            0)
      << localJson;
  EXPECT_EQ(servedJson, localJson);
  std::string summary;
  ASSERT_EQ(RunAtlas(toolDir, {"rooms", "--name-server", names.address()}, summary), 0) << summary;
  // A missing label yields -1, which no sequence length equals, so it fails too.
  EXPECT_EQ(CountAfter(summary, "rooms: "), static_cast<int>(active->rooms.length())) << summary;
  EXPECT_EQ(CountAfter(summary, "doors: "), static_cast<int>(active->doors.length())) << summary;

  Deactivate();
  Places::TimedRooms_var deactivated = rooms->getRooms();
  EXPECT_EQ(deactivated->rooms.length(), 0u);
  EXPECT_EQ(deactivated->doors.length(), 0u);
  ExpectCleanExitOnSigint();
}

}  // namespace
}  // namespace atlas::component_test
