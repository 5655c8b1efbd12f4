# The Debian package of an install: `cpack -G DEB` in the build folder (scripts/package.sh).
# Its dependencies are what dpkg-shlibdeps finds the programs and the module need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME atlas)
set(CPACK_PACKAGE_VENDOR "Atlas project")
set(CPACK_PACKAGE_CONTACT "Atlas project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Building maps as spatial networks of convex subareas, served over CORBA by an RT-Component")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs without their debug information; the static libraries stay whole.
set(CPACK_STRIP_FILES ON)
# The image codecs are loaded on first use, so dpkg-shlibdeps does not see them: their package
# is named from the library the build found.
get_filename_component(atlas_codecs_file ${ATLAS_IMAGE_CODECS_LIBRARY} NAME)
get_filename_component(atlas_codecs_dir ${OpenCV_imgcodecs_LIBRARY} DIRECTORY)
execute_process(COMMAND dpkg-query -S ${atlas_codecs_dir}/${atlas_codecs_file}
                OUTPUT_VARIABLE atlas_codecs_owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(atlas_codecs_owner MATCHES "^([^:,]+)")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
endif()
# omniNames is what the component registers with; the programs do not link it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS omniorb-nameserver)

# The Python module in a package of its own, python3-atlas-loader, from the install component
# `python`; everything else stays in the package above.
if(ATLAS_PYTHON_MODULE)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-atlas-loader)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # Under the project's summary line, which CPack puts first in every package.
  string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
      "The Python module atlas_loader: one call from a map image, a ROS map YAML or a numpy\n"
      "array to the network of convex subareas a robot of a given radius moves through, with\n"
      "numpy outlines, route search, the network JSON and pictures.")
  # Built for one minor version of the interpreter; numpy for the arrays it returns; the image
  # codecs, loaded on first use, as for the programs.
  set(atlas_python_version "${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}")
  math(EXPR atlas_python_minor_next "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${atlas_python_version}~), python3 (<< ${Python3_VERSION_MAJOR}.${atlas_python_minor_next}), python3-numpy")
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS ", ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
  endif()
  # The plotting example draws with matplotlib; the module needs no name server.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS python3-matplotlib)
endif()
include(CPack)
