# What `cmake --install` and the Debian packages hold, in two install components:
# - runtime: the two programs (and the module, when built against OpenRTM-aist), their manual
#   pages, an example rtc.conf and the default map under share/atlas;
# - development: the interface definitions with the RTC data types they include, and the
#   libraries a planner or a simulator links (geometry, the map loader and converter, the network
#   with its route search, the rooms and doors, the paths a robot can follow, the destinations,
#   and atlas::atlas: the whole pipeline behind atlas/atlas.h) with their headers and a CMake
#   package:
#     find_package(Atlas REQUIRED)
#     target_link_libraries(sim PRIVATE atlas::atlas)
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
install(FILES data/building/example.yaml DESTINATION ${ATLAS_INSTALL_DATADIR}/data/building COMPONENT runtime)
install(FILES component/rtc.conf DESTINATION ${ATLAS_INSTALL_DATADIR} COMPONENT runtime)
# Self-contained: omniidl -I share/atlas/idl compiles Pax.idl, Zirn.idl and Places.idl with nothing
# else.
install(FILES idl/Pax.idl idl/Zirn.idl idl/Places.idl runtime/idl/BasicDataType.idl runtime/idl/ExtendedDataTypes.idl
              runtime/idl/InterfaceDataTypes.idl
        DESTINATION ${ATLAS_INSTALL_DATADIR}/idl
        COMPONENT development)

# The static libraries go into a folder of their own: their names are too plain for lib/.
set(ATLAS_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Atlas)
install(TARGETS geometry image_codecs mapio vectorize network rooms paths destinations opencv pipeline networkio atlas_library
        EXPORT AtlasTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/atlas COMPONENT development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas)
# The public headers alone, as ARCHITECTURE.md's table of installed headers lists them (the
# install test compares the two): the values and entry points a user calls, and what they
# include. The rest of each folder is its own business; atlas/pictures.h stays in the build tree,
# since its library draws with Cairo.
set(ATLAS_PUBLIC_HEADERS_geometry vec2.h wall_segment.h polygon.h map_frame.h decomposition_records.h
    convex_decomposition.h parallel_context.h parallel_blocks.h stop_token.h assertion.h)
set(ATLAS_PUBLIC_HEADERS_mapio map_loader.h map_load_options.h map_metadata.h map_occupancy.h)
set(ATLAS_PUBLIC_HEADERS_vectorize map_converter.h conversion_observer.h farthest_free_point.h wall_file.h)
set(ATLAS_PUBLIC_HEADERS_network subarea_list.h subarea.h make_subareas.h route_search.h area_records.h
    link_index.h subarea_locator.h)
set(ATLAS_PUBLIC_HEADERS_rooms find_rooms.h room_plan.h clearance_basins.h room_labels.h)
set(ATLAS_PUBLIC_HEADERS_paths navigation_mesh.h shortest_path.h navigation_queries.h wall_index.h)
set(ATLAS_PUBLIC_HEADERS_destinations destination.h entrance.h fit_line.h random.h text_checks.h)
set(ATLAS_PUBLIC_HEADERS_pipeline spatial_network_pipeline.h pipeline_observer.h pipeline_settings.h
    parameter_defaults.h stage_files.h map_reading.h run_stop.h)
set(ATLAS_PUBLIC_HEADERS_networkio network_json.h network_json_reader.h world_frame.h)
set(ATLAS_PUBLIC_HEADERS_atlas atlas.h)
foreach(folder geometry mapio vectorize network rooms paths destinations pipeline networkio atlas)
  list(TRANSFORM ATLAS_PUBLIC_HEADERS_${folder} PREPEND ${folder}/ OUTPUT_VARIABLE headers)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/atlas/${folder} COMPONENT development)
endforeach()
install(EXPORT AtlasTargets NAMESPACE atlas:: DESTINATION ${ATLAS_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(cmake/AtlasConfig.cmake.in ${CMAKE_BINARY_DIR}/AtlasConfig.cmake
                              INSTALL_DESTINATION ${ATLAS_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/AtlasConfig.cmake ${CMAKE_BINARY_DIR}/AtlasConfigVersion.cmake
        DESTINATION ${ATLAS_INSTALL_CMAKEDIR}
        COMPONENT development)
