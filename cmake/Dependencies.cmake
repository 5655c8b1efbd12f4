# Every third-party dependency, found once for all targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CGAL REQUIRED)
find_package(yaml-cpp REQUIRED)

# Debian's split OpenCV packages carry no CMake config, so the three modules are found directly.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs)
  find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
endforeach()
add_library(opencv INTERFACE)
target_include_directories(opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIR})
target_link_libraries(opencv INTERFACE ${OpenCV_core_LIBRARY} ${OpenCV_imgproc_LIBRARY} ${OpenCV_imgcodecs_LIBRARY})

# The PNG pictures are painted with Cairo; the SVG tests read the SVG with libxml2.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(LibXml2 REQUIRED)

pkg_check_modules(OMNIORB REQUIRED IMPORTED_TARGET omniORB4 omniDynamic4 omnithread4)
find_program(OMNIIDL omniidl REQUIRED)
