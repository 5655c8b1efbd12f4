// draw_default_map OUTPUT.png: draws the shipped default map, one building floor at 0.1 m per
// pixel (600 x 400 pixels, 60 m by 40 m).
//
// A corridor runs east-west with rooms on both sides. Doorways vary in width: those narrower
// than the robot's 1.0 m (10 pixels) leave their rooms unreachable. Rooms hold furniture and
// pillars; one room is entered only through its neighbour; a sealed shaft holds a small free
// pocket that is not connected to anything. Free space is 0, everything else 255. The drawing
// is fixed, so every run writes the same image.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <iostream>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr uchar kFree = 0;
constexpr uchar kBlocked = 255;

// Columns x0..x1 and rows y0..y1, both inclusive.
void Fill(cv::Mat& map, int x0, int y0, int x1, int y1, uchar value) {
  cv::rectangle(map, cv::Point(x0, y0), cv::Point(x1, y1), cv::Scalar(value), cv::FILLED, cv::LINE_8);
}

void Pillar(cv::Mat& map, int x, int y, int radius) {
  cv::circle(map, cv::Point(x, y), radius, cv::Scalar(kBlocked), cv::FILLED, cv::LINE_8);
}

// Free floor: the corridor (rows 180-219) and the rooms north and south of it, separated by
// walls 4 pixels (0.4 m) thick.
void DrawRooms(cv::Mat& map) {
  Fill(map, 14, 180, 585, 219, kFree);  // corridor, 4 m wide
  Fill(map, 14, 14, 129, 175, kFree);   // office
  Fill(map, 134, 14, 289, 175, kFree);  // meeting hall
  Fill(map, 294, 14, 399, 175, kFree);  // store
  Fill(map, 404, 14, 489, 175, kFree);  // lab
  Fill(map, 494, 14, 585, 175, kFree);  // inner lab, entered only through the lab
  Fill(map, 14, 224, 179, 385, kFree);  // lounge
  Fill(map, 184, 224, 359, 385, kFree); // archive
  Fill(map, 364, 224, 585, 385, kFree); // workshop
}

// Doorways through the 4-pixel walls, with their widths in pixels (0.1 m each).
void DrawDoorways(cv::Mat& map) {
  Fill(map, 60, 176, 73, 179, kFree);    // office: 14
  Fill(map, 200, 176, 219, 179, kFree);  // meeting hall: 20
  Fill(map, 340, 176, 347, 179, kFree);  // store: 8, too narrow for the robot
  Fill(map, 430, 176, 441, 179, kFree);  // lab: 12
  Fill(map, 490, 80, 493, 95, kFree);    // lab to inner lab: 16
  Fill(map, 90, 220, 105, 223, kFree);   // lounge: 16
  Fill(map, 250, 220, 255, 223, kFree);  // archive: 6, too narrow for the robot
  Fill(map, 450, 220, 473, 223, kFree);  // workshop: 24
  Fill(map, 540, 220, 551, 223, kFree);  // workshop, second door: 12
}

void DrawFurniture(cv::Mat& map) {
  Fill(map, 30, 40, 59, 59, kBlocked);    // office desks
  Fill(map, 80, 40, 99, 59, kBlocked);
  Fill(map, 170, 70, 254, 109, kBlocked); // meeting table
  for (int y : {40, 80, 120}) Fill(map, 310, y, 389, y + 7, kBlocked);  // store shelves
  Fill(map, 420, 110, 469, 139, kBlocked);  // lab bench
  Fill(map, 520, 30, 559, 59, kBlocked);    // machine in the inner lab
  Fill(map, 30, 300, 69, 329, kBlocked);    // lounge sofa
  for (int x : {200, 250, 300}) {           // archive cabinets
    Fill(map, x, 260, x + 29, 279, kBlocked);
    Fill(map, x, 320, x + 29, 339, kBlocked);
  }
  Fill(map, 540, 320, 575, 370, kBlocked);  // workshop press
}

void DrawPillars(cv::Mat& map) {
  for (int x : {100, 250, 400, 550}) Pillar(map, x, 199, 4);  // along the corridor
  Pillar(map, 150, 30, 4);                                    // meeting hall corners
  Pillar(map, 270, 30, 4);
  Pillar(map, 130, 300, 12);                                  // lounge round table
  for (int x : {420, 500}) {
    for (int y : {280, 340}) Pillar(map, x, y, 5);            // workshop
  }
}

// A sealed service shaft in the office's corner: walls 6 pixels thick around a free pocket.
void DrawSealedShaft(cv::Mat& map) {
  Fill(map, 100, 130, 129, 175, kBlocked);
  Fill(map, 106, 138, 123, 167, kFree);
}

cv::Mat DrawDefaultMap() {
  cv::Mat map(kHeight, kWidth, CV_8UC1, cv::Scalar(kBlocked));
  DrawRooms(map);
  DrawDoorways(map);
  DrawFurniture(map);
  DrawPillars(map);
  DrawSealedShaft(map);
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: draw_default_map OUTPUT.png\n";
    return 2;
  }
  const std::vector<int> smallest = {cv::IMWRITE_PNG_COMPRESSION, 9};
  bool written = false;
  try {
    written = cv::imwrite(argv[1], DrawDefaultMap(), smallest);
  } catch (const cv::Exception& e) {
    std::cerr << "draw_default_map: cannot write \"" << argv[1] << "\": " << e.what() << "\n";
    return 1;
  }
  if (!written) {
    std::cerr << "draw_default_map: cannot write \"" << argv[1] << "\"\n";
    return 1;
  }
  return 0;
}
