# Every third-party dependency, found once for all targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CGAL REQUIRED)
find_package(yaml-cpp REQUIRED)

# Debian's split OpenCV packages carry no CMake config, so the modules are found directly.
# Programs link only core and imgproc: the image codecs, which cost a process about 70 ms and
# 50 MB to load, are loaded on first use (vectorize/image_codecs.h). Tests and benchmarks,
# which read and write images freely, link them as opencv_codecs.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs)
  find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
endforeach()
add_library(opencv INTERFACE)
target_include_directories(opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIR})
target_link_libraries(opencv INTERFACE ${OpenCV_core_LIBRARY} ${OpenCV_imgproc_LIBRARY})
add_library(opencv_codecs INTERFACE)
target_link_libraries(opencv_codecs INTERFACE opencv ${OpenCV_imgcodecs_LIBRARY})
# The name the loader opens: the library's soname (libopencv_imgcodecs.so.406) where the
# development link points to it, else the file found.
set(ATLAS_IMAGE_CODECS_LIBRARY ${OpenCV_imgcodecs_LIBRARY})
if(IS_SYMLINK ${OpenCV_imgcodecs_LIBRARY})
  file(READ_SYMLINK ${OpenCV_imgcodecs_LIBRARY} ATLAS_IMAGE_CODECS_LIBRARY)
endif()
find_package(PNG REQUIRED)

# The PNG pictures are painted with Cairo; the SVG tests read the SVG with libxml2.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(LibXml2 REQUIRED)

pkg_check_modules(OMNIORB REQUIRED IMPORTED_TARGET omniORB4 omniDynamic4 omnithread4)
find_program(OMNIIDL omniidl REQUIRED)

# Recast/Detour (librecast-dev): only the path benchmark's comparison links it.
find_path(RECAST_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_Recast_LIBRARY Recast)
find_library(RECAST_Detour_LIBRARY Detour)
if(RECAST_INCLUDE_DIR AND RECAST_Recast_LIBRARY AND RECAST_Detour_LIBRARY)
  set(RECAST_FOUND TRUE)
  add_library(recast INTERFACE)
  target_include_directories(recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(recast INTERFACE ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})
endif()
