# What `cmake --install` and the Debian packages hold, in two install components:
# - runtime: the two programs (and the module, when built against OpenRTM-aist), their manual
#   pages, an example rtc.conf and the default map under share/atlas;
# - development: the interface definitions with the RTC data types they include, and the
#   libraries a planner or a simulator links (geometry, the map converter, the network with its
#   route search, the destinations) with their headers and a CMake package:
#     find_package(Atlas REQUIRED)
#     target_link_libraries(sim PRIVATE atlas::network)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS AtlasLoaderComp atlas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(TARGET AtlasLoader)
  install(TARGETS AtlasLoader LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
endif()

# Manual pages from the programs' own --help, so that they never drift from it.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(atlas_man_dir ${CMAKE_BINARY_DIR}/man)
  set(atlas_man_pages)
  foreach(program atlas AtlasLoaderComp)
    if(program STREQUAL atlas)
      set(help_option --help)
      set(summary "building maps into walls and spatial networks, and pictures of them")
    else()
      set(help_option -h)
      set(summary "the AtlasLoader RT-Component's process")
    endif()
    add_custom_command(
      OUTPUT ${atlas_man_dir}/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${atlas_man_dir}
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --help-option=${help_option}
              --version-string=${PROJECT_VERSION} --name=${summary} --output=${atlas_man_dir}/${program}.1
              $<TARGET_FILE:${program}>
      COMMAND gzip -n -9 -f ${atlas_man_dir}/${program}.1
      DEPENDS ${program}
      VERBATIM)
    list(APPEND atlas_man_pages ${atlas_man_dir}/${program}.1.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${atlas_man_pages})
  install(FILES ${atlas_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()

set(ATLAS_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/atlas)
# The component looks for a relative MapData missing from its working directory here
# (component/installed_data.h), so the default "data/atlas.png" is found from anywhere.
install(FILES data/atlas.png DESTINATION ${ATLAS_INSTALL_DATADIR}/data COMPONENT runtime)
install(FILES component/rtc.conf DESTINATION ${ATLAS_INSTALL_DATADIR} COMPONENT runtime)
# Self-contained: omniidl -I share/atlas/idl compiles Pax.idl, Zirn.idl and Places.idl with nothing
# else.
install(FILES idl/Pax.idl idl/Zirn.idl idl/Places.idl runtime/idl/BasicDataType.idl runtime/idl/ExtendedDataTypes.idl
              runtime/idl/InterfaceDataTypes.idl
        DESTINATION ${ATLAS_INSTALL_DATADIR}/idl
        COMPONENT development)

# The static libraries go into a folder of their own: their names are too plain for lib/.
set(ATLAS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Atlas)
install(TARGETS geometry image_codecs vectorize network destinations opencv
        EXPORT AtlasTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/atlas COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas)
foreach(folder geometry vectorize network destinations)
  install(DIRECTORY ${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas/${folder}
          COMPONENT development FILES_MATCHING PATTERN "*.h" PATTERN "detail" EXCLUDE)
endforeach()
install(EXPORT AtlasTargets NAMESPACE atlas:: DESTINATION ${ATLAS_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(cmake/AtlasConfig.cmake.in ${CMAKE_BINARY_DIR}/AtlasConfig.cmake
                              INSTALL_DESTINATION ${ATLAS_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/AtlasConfig.cmake ${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake
        DESTINATION ${ATLAS_INSTALL_CMAKEDIR}
        COMPONENT development)
