# What `cmake --install` and the Debian package hold: the two programs (and the module, when
# built against OpenRTM-aist), the interface definitions with the RTC data types they include,
# an example rtc.conf and the default map under share/atlas, and the libraries a planner or a
# simulator links (geometry, the map converter, the network with its route search, the paths
# a robot can follow, the destinations) with their headers and a CMake package:
#   find_package(Atlas REQUIRED)
#   target_link_libraries(sim PRIVATE atlas::network)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS AtlasLoaderComp atlas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET AtlasLoader)
  install(TARGETS AtlasLoader LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

set(ATLAS_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/atlas)
# The component looks for a relative MapData missing from its working directory here
# (component/installed_data.h), so the default "data/atlas.png" is found from anywhere.
install(FILES data/atlas.png DESTINATION ${ATLAS_INSTALL_DATADIR}/data)
install(FILES component/rtc.conf DESTINATION ${ATLAS_INSTALL_DATADIR})
# Self-contained: omniidl -I share/atlas/idl compiles Pax.idl, Zirn.idl and Places.idl with nothing
# else.
install(FILES idl/Pax.idl idl/Zirn.idl idl/Places.idl runtime/idl/BasicDataType.idl runtime/idl/ExtendedDataTypes.idl
              runtime/idl/InterfaceDataTypes.idl
        DESTINATION ${ATLAS_INSTALL_DATADIR}/idl)

# The static libraries go into a folder of their own: their names are too plain for lib/.
set(ATLAS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Atlas)
install(TARGETS geometry image_codecs vectorize network paths destinations opencv
        EXPORT AtlasTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/atlas
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas)
foreach(folder geometry vectorize network paths destinations)
  install(DIRECTORY ${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas/${folder}
          FILES_MATCHING PATTERN "*.h" PATTERN "detail" EXCLUDE)
endforeach()
install(EXPORT AtlasTargets NAMESPACE atlas:: DESTINATION ${ATLAS_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/AtlasConfig.cmake.in ${CMAKE_BINARY_DIR}/AtlasConfig.cmake
                              INSTALL_DESTINATION ${ATLAS_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/AtlasConfig.cmake ${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake
        DESTINATION ${ATLAS_INSTALL_CMAKEDIR})
