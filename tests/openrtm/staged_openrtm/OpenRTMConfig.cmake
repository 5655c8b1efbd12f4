# The CMake package of the staged OpenRTM-aist 2.1 layout: the plain variables, with the
# values a real 2.1.0 install gives them, and no imported targets.
get_filename_component(OPENRTM_DIR "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

find_package(PkgConfig REQUIRED)
pkg_check_modules(OMNIORB REQUIRED omniORB4)

set(OPENRTM_VERSION 2.1.0)
set(OPENRTM_VERSION_MAJOR 2)
set(OPENRTM_VERSION_MINOR 1)
set(OPENRTM_VERSION_PATCH 0)
set(OPENRTM_SHORT_VERSION 210)
set(OPENRTM_ORB omniORB)

set(OPENRTM_INCLUDE_DIR ${OPENRTM_DIR}/include/openrtm-2.1)
set(COIL_INCLUDE_DIR ${OPENRTM_DIR}/include/coil-2.1)
set(OPENRTM_LIB_DIR ${OPENRTM_DIR}/lib)

set(OPENRTM_INCLUDE_DIRS ${OPENRTM_DIR}/include ${COIL_INCLUDE_DIR} ${OPENRTM_INCLUDE_DIR}
    ${OPENRTM_INCLUDE_DIR}/rtm/idl ${OPENRTM_INCLUDE_DIR}/rtm/ext ${OMNIORB_INCLUDE_DIRS})
set(OPENRTM_LIBRARY_DIRS ${OPENRTM_LIB_DIR} ${OMNIORB_LIBRARY_DIRS})
set(OPENRTM_LIBRARIES pthread RTC2 omniDynamic4 omniORB4 omnithread rtmCamera2 rtmManipulator2)
string(REPLACE ";" " " omniorb_cflags "${OMNIORB_CFLAGS}")
string(REPLACE ";" " " omniorb_ldflags "${OMNIORB_LDFLAGS}")
set(OPENRTM_CFLAGS "-Wall -fPIC -O2 ${omniorb_cflags}")
set(OPENRTM_LDFLAGS "-luuid -lrt -ldl -export-dynamic ${omniorb_ldflags}")
set(OPENRTM_IDLC omniidl)
set(OPENRTM_IDLFLAGS "-bcxx -Wba -nf -Wbuse_quotes -Wbshortcut -I${OPENRTM_INCLUDE_DIR}/rtm/idl")
