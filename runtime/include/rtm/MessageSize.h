// The largest GIOP message the component's ORB accepts and its clients send and take: big
// enough for a whole occupancy map, or a large network, in one reply. The runtime's ORB starts
// with it, and so do the clients that talk to the component.
//
//   std::vector<std::string> args = {"-ORBgiopMaxMsgSize", RTC::kMaxMessageSize};
#pragma once

namespace RTC {

inline constexpr const char* kMaxMessageSize = "2097152000";

}  // namespace RTC
