# Building the component against an installed OpenRTM-aist 2.x instead of runtime/:
#   cmake -S . -B build-openrtm -DATLAS_WITH_OPENRTM=ON -DOpenRTM_DIR=<prefix>/lib/cmake/openrtm-2.1
# The install's CMake package sets plain variables only; they are gathered here into one
# interface target, `openrtm`, that the component and its services link.
option(ATLAS_WITH_OPENRTM "Build the AtlasLoader component against an installed OpenRTM-aist 2.x" OFF)
if(NOT ATLAS_WITH_OPENRTM)
  return()
endif()

# One line instead of find_package's REQUIRED report; the folder the user gave is named as given
# (a failed search replaces the cache entry with OpenRTM_DIR-NOTFOUND).
set(atlas_openrtm_dir_given "${OpenRTM_DIR}")
find_package(OpenRTM 2 CONFIG QUIET)
if(NOT OpenRTM_FOUND)
  message(FATAL_ERROR "ATLAS_WITH_OPENRTM: no OpenRTM-aist 2.x found in OpenRTM_DIR=\"${atlas_openrtm_dir_given}\"; "
                      "set OpenRTM_DIR to <prefix>/lib/cmake/openrtm-2.1, the folder of OpenRTMConfig.cmake")
endif()
message(STATUS "AtlasLoader builds against OpenRTM-aist ${OPENRTM_VERSION} in ${OPENRTM_DIR}")

# The module is loaded into another process, so every static library it takes in is
# position-independent.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

separate_arguments(ATLAS_OPENRTM_CFLAGS UNIX_COMMAND "${OPENRTM_CFLAGS}")
separate_arguments(ATLAS_OPENRTM_LDFLAGS UNIX_COMMAND "${OPENRTM_LDFLAGS}")
separate_arguments(ATLAS_OPENRTM_IDLFLAGS UNIX_COMMAND "${OPENRTM_IDLFLAGS}")
# The install's optimisation level would override the build type's.
list(FILTER ATLAS_OPENRTM_CFLAGS EXCLUDE REGEX "^-O")
set(atlas_openrtm_link_libraries)
set(atlas_openrtm_link_options)
set(atlas_openrtm_link_directories)
foreach(flag ${ATLAS_OPENRTM_LDFLAGS})
  if(flag MATCHES "^-l(.+)")
    list(APPEND atlas_openrtm_link_libraries ${CMAKE_MATCH_1})
  elseif(flag STREQUAL "-export-dynamic" OR flag STREQUAL "-rdynamic")
    # A libtool flag: the compiler driver would read "-export-dynamic" as "-e xport-dynamic", an
    # entry point, so it goes to the linker as what it means.
    list(APPEND atlas_openrtm_link_options "LINKER:--export-dynamic")
  elseif(flag MATCHES "^-L(.+)")
    list(APPEND atlas_openrtm_link_directories ${CMAKE_MATCH_1})
  else()
    list(APPEND atlas_openrtm_link_options ${flag})
  endif()
endforeach()

add_library(openrtm INTERFACE)
target_include_directories(openrtm SYSTEM INTERFACE ${OPENRTM_INCLUDE_DIRS})
target_link_directories(openrtm INTERFACE ${OPENRTM_LIBRARY_DIRS} ${atlas_openrtm_link_directories})
target_compile_options(openrtm INTERFACE ${ATLAS_OPENRTM_CFLAGS})
target_link_libraries(openrtm INTERFACE ${OPENRTM_LIBRARIES} ${atlas_openrtm_link_libraries})
target_link_options(openrtm INTERFACE ${atlas_openrtm_link_options})

# The folder of the install's RTC data-type IDL, which the component's IDL includes.
set(ATLAS_OPENRTM_IDL_DIR ${OPENRTM_INCLUDE_DIR}/rtm/idl)
if(OPENRTM_IDLC)
  find_program(ATLAS_OPENRTM_IDLC ${OPENRTM_IDLC} REQUIRED)
else()
  set(ATLAS_OPENRTM_IDLC ${OMNIIDL})
endif()
