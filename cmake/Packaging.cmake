# The Debian packages of an install: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes one package per install component (cmake/Install.cmake), each with its copyright file.
# A further package is one more AtlasDebianPackage call with the component it holds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Atlas project")
set(CPACK_PACKAGE_CONTACT "Atlas project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Building maps as spatial networks of convex subareas, served over CORBA by an RT-Component")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The programs without their debug information; the static libraries stay whole.
set(CPACK_STRIP_FILES ON)

# AtlasDebianPackage(COMPONENT NAME SUMMARY [SHLIBDEPS] [DEPENDS d...] [RECOMMENDS r...] [SECTION s])
# The package NAME holds the install component COMPONENT; SHLIBDEPS asks dpkg-shlibdeps for the
# dependencies of its programs, DEPENDS adds the ones it cannot see.
function(AtlasDebianPackage)
  cmake_parse_arguments(PACKAGE "SHLIBDEPS" "COMPONENT;NAME;SUMMARY;SECTION" "DEPENDS;RECOMMENDS" ${ARGN})
  string(TOUPPER ${PACKAGE_COMPONENT} key)
  set(prefix CPACK_DEBIAN_${key})
  set(${prefix}_PACKAGE_NAME ${PACKAGE_NAME} PARENT_SCOPE)
  set(${prefix}_FILE_NAME DEB-DEFAULT PARENT_SCOPE)
  set(CPACK_COMPONENT_${key}_DESCRIPTION "${PACKAGE_SUMMARY}" PARENT_SCOPE)
  if(PACKAGE_SHLIBDEPS)
    set(${prefix}_PACKAGE_SHLIBDEPS ON PARENT_SCOPE)
  endif()
  if(PACKAGE_DEPENDS)
    string(REPLACE ";" ", " depends "${PACKAGE_DEPENDS}")
    set(${prefix}_PACKAGE_DEPENDS "${depends}" PARENT_SCOPE)
  endif()
  if(PACKAGE_RECOMMENDS)
    string(REPLACE ";" ", " recommends "${PACKAGE_RECOMMENDS}")
    set(${prefix}_PACKAGE_RECOMMENDS "${recommends}" PARENT_SCOPE)
  endif()
  if(PACKAGE_SECTION)
    set(${prefix}_PACKAGE_SECTION ${PACKAGE_SECTION} PARENT_SCOPE)
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME}
          COMPONENT ${PACKAGE_COMPONENT})
  set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${PACKAGE_COMPONENT} PARENT_SCOPE)
endfunction()

# The image codecs are loaded on first use, so dpkg-shlibdeps does not see them: their package
# is named from the library the build found.
get_filename_component(atlas_codecs_file ${ATLAS_IMAGE_CODECS_LIBRARY} NAME)
get_filename_component(atlas_codecs_dir ${OpenCV_imgcodecs_LIBRARY} DIRECTORY)
execute_process(COMMAND dpkg-query -S ${atlas_codecs_dir}/${atlas_codecs_file}
                OUTPUT_VARIABLE atlas_codecs_owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
set(atlas_codecs_package)
if(atlas_codecs_owner MATCHES "^([^:,]+)")
  set(atlas_codecs_package ${CMAKE_MATCH_1})
endif()

# "atlas" is taken in Debian (a linear-algebra library), hence atlas-loader.
# omniNames is what the component registers with; the programs do not link it.
AtlasDebianPackage(COMPONENT runtime NAME atlas-loader SHLIBDEPS
  SUMMARY "Building maps as spatial networks of convex subareas, served over CORBA by an RT-Component"
  DEPENDS ${atlas_codecs_package} RECOMMENDS omniorb-nameserver)
# What find_package(Atlas) looks for beside the static libraries.
AtlasDebianPackage(COMPONENT development NAME atlas-loader-dev SECTION libdevel
  SUMMARY "Atlas's libraries (geometry, map converter, spatial network, destinations), headers and CMake package"
  DEPENDS libcgal-dev libyaml-cpp-dev libpng-dev libopencv-core-dev libopencv-imgproc-dev libgmp-dev
          ${atlas_codecs_package})
# The Python module in a package of its own, from the install component `python`: built for one
# minor version of the interpreter, with numpy for the arrays it returns; the plotting example
# draws with matplotlib.
if(ATLAS_PYTHON_MODULE)
  set(atlas_python_version "${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}")
  math(EXPR atlas_python_minor_next "${Python3_VERSION_MINOR} + 1")
  AtlasDebianPackage(COMPONENT python NAME python3-atlas-loader SHLIBDEPS SECTION python
    SUMMARY "The Python module atlas_loader: a map image, a ROS map YAML or a numpy array to its spatial network"
    DEPENDS "python3 (>= ${atlas_python_version}~)" "python3 (<< ${Python3_VERSION_MAJOR}.${atlas_python_minor_next})"
            python3-numpy ${atlas_codecs_package}
    RECOMMENDS python3-matplotlib)
endif()
include(CPack)
