// Traces the walls of a map with the installed converter and prints how many there are.
#include <iostream>

#include "vectorize/map_converter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: walls MAP\n";
    return 2;
  }
  atlas::MapConverter converter(16, 0.8, 0.1);
  std::cout << "walls: " << converter.Convert(argv[1]).size() << "\n";
  return 0;
}
