// Builds a map's spatial network with the installed one-call header and prints its counts.
#include <iostream>

#include "atlas/atlas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: network MAP\n";
    return 2;
  }
  try {
    const atlas::SpatialNetwork built = atlas::BuildNetwork(argv[1]);
    std::cout << "subareas: " << built.areas.size() << "\nwalls: " << built.report.wallCount << "\n";
  } catch (const atlas::Error& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  return 0;
}
