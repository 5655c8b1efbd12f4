/*
 * Turns room kinds into text and piece ids into room numbers.
 */
#include "rooms/room_plan.h"

namespace atlas {

const char* RoomKindName(RoomKind kind) { return kind == RoomKind::kCorridor ? "corridor" : "room"; }

int RoomPlan::RoomOf(int id) const {
  // With three entries, ids -1 and 3 both give 0.
  return id >= 0 && id < static_cast<int>(roomOfPiece.size()) ? roomOfPiece[id] : 0;
}

}  // namespace atlas
