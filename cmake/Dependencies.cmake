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
# 50 MB to load, are loaded on first use (mapio/image_codecs.h). Tests and benchmarks,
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

# The Python module (python/) is built when Debian's python3-dev and pybind11-dev are there, for
# Debian's own interpreter: a pyenv or virtualenv python3 first on PATH lacks Debian's numpy and
# pytest and is not where the Debian package installs. Not under the sanitizers or libFuzzer,
# whose runtimes an interpreter does not load.
set(ATLAS_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python interpreter the module atlas_loader is built for")
option(ATLAS_WITH_PYTHON "Build the Python module atlas_loader when pybind11 and the Python headers are found" ON)
set(ATLAS_PYTHON_MODULE OFF)
if(ATLAS_WITH_PYTHON AND NOT ATLAS_SANITIZE AND NOT ATLAS_FUZZ AND EXISTS ${ATLAS_PYTHON})
  set(Python3_EXECUTABLE ${ATLAS_PYTHON})
  find_package(Python3 COMPONENTS Interpreter Development.Module)
  if(Python3_FOUND)
    find_package(pybind11 CONFIG)
  endif()
  if(Python3_FOUND AND pybind11_FOUND)
    set(ATLAS_PYTHON_MODULE ON)
  else()
    message(STATUS "The Python module is not built: install python3-dev and pybind11-dev (scripts/packages.txt)")
  endif()
endif()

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
