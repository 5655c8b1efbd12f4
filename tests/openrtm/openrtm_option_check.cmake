# cmake -DATLAS_SOURCE_DIR=... -DWORK_DIR=... -DCASE=configured|missing -P openrtm_option_check.cmake
#
# Checks the CMake code of ATLAS_WITH_OPENRTM without an OpenRTM-aist install: the project is
# configured against a fake one laid out as the facts of a real 2.1.0 install say (its
# OpenRTMConfig.cmake sets the same plain variables to the same values; the RTC IDL sits in
# include/openrtm-2.1/rtm/idl), and the generated build is read back. This proves which flags,
# folders, libraries and targets the option gives each part of the project, and the message
# without an install; it compiles nothing against OpenRTM-aist's headers (scripts/openrtm-layout.sh
# builds and runs the component against this project's runtime installed in that layout).
cmake_minimum_required(VERSION 3.18)

function(expect_contains what text piece)
  string(FIND "${text}" "${piece}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: expected \"${piece}\" in:\n${text}")
  endif()
endfunction()

function(expect_lacks what text piece)
  string(FIND "${text}" "${piece}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: did not expect \"${piece}\" in:\n${text}")
  endif()
endfunction()

# The compile command of one source file, from compile_commands.json.
function(compile_command build source out)
  file(READ ${build}/compile_commands.json commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file STREQUAL "${ATLAS_SOURCE_DIR}/${source}")
      string(JSON command GET "${commands}" ${i} command)
      set(${out} "${command}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no compile command for ${source}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)

if(CASE STREQUAL "missing")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${ATLAS_SOURCE_DIR} -B ${build} -DATLAS_WITH_OPENRTM=ON
                          -DOpenRTM_DIR=${WORK_DIR}/nowhere/lib/cmake/openrtm-2.1
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "configure succeeded without an install")
  endif()
  string(REGEX MATCHALL "CMake Error" errors "${err}")
  list(LENGTH errors error_count)
  if(NOT error_count EQUAL 1)
    message(FATAL_ERROR "expected one error, got ${error_count}:\n${err}")
  endif()
  expect_contains("the message" "${err}" "OpenRTM_DIR")
  expect_contains("the message" "${err}" "${WORK_DIR}/nowhere/lib/cmake/openrtm-2.1")
  return()
endif()

# The fake install P.
set(prefix ${WORK_DIR}/openrtm)
file(MAKE_DIRECTORY ${prefix}/include/coil-2.1 ${prefix}/include/openrtm-2.1/rtm/ext ${prefix}/lib)
file(COPY ${ATLAS_SOURCE_DIR}/tests/openrtm/staged_openrtm/OpenRTMConfig.cmake
          ${ATLAS_SOURCE_DIR}/tests/openrtm/staged_openrtm/OpenRTMConfigVersion.cmake
     DESTINATION ${prefix}/lib/cmake/openrtm-2.1)
file(GLOB rtc_idl ${ATLAS_SOURCE_DIR}/runtime/idl/*.idl)
file(COPY ${rtc_idl} DESTINATION ${prefix}/include/openrtm-2.1/rtm/idl)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${ATLAS_SOURCE_DIR} -B ${build} -G "Unix Makefiles"
                        -DATLAS_WITH_OPENRTM=ON -DOpenRTM_DIR=${prefix}/lib/cmake/openrtm-2.1
                        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure against the fake install failed:\n${out}\n${err}")
endif()
expect_contains("configure" "${out}" "AtlasLoader builds against OpenRTM-aist 2.1.0 in ${prefix}")

# The component and its servants compile against the install's headers, not runtime/'s.
foreach(source component/atlas_loader.cpp services/area_info_service.cpp)
  compile_command(${build} ${source} command)
  expect_contains(${source} "${command}" "-isystem ${prefix}/include/openrtm-2.1 ")
  expect_contains(${source} "${command}" "-isystem ${prefix}/include/coil-2.1 ")
  expect_contains(${source} "${command}" "-isystem ${prefix}/include/openrtm-2.1/rtm/idl ")
  expect_contains(${source} "${command}" "-fPIC")
  expect_lacks(${source} "${command}" "${ATLAS_SOURCE_DIR}/runtime/include")
endforeach()
# `atlas` keeps its own stubs.
compile_command(${build} tools/atlas_main.cpp command)
expect_contains("atlas" "${command}" "${ATLAS_SOURCE_DIR}/runtime/include")
expect_lacks("atlas" "${command}" "${prefix}/include")

# The component's IDL: the install's compiler, its flags, its RTC IDL folder.
file(READ ${build}/idl/CMakeFiles/atlas_idl_openrtm.dir/build.make idl_rules)
expect_contains("IDL" "${idl_rules}"
                "omniidl -bcxx -Wba -nf -Wbuse_quotes -Wbshortcut -I${prefix}/include/openrtm-2.1/rtm/idl")
expect_contains("IDL" "${idl_rules}" "${ATLAS_SOURCE_DIR}/idl/Pax.idl")
expect_contains("IDL" "${idl_rules}" "${ATLAS_SOURCE_DIR}/idl/Zirn.idl")

# The program and the module link the install's libraries; the program keeps AtlasLoaderInit
# visible, and the libtool flag -export-dynamic reaches the linker as itself.
file(READ ${build}/component/CMakeFiles/AtlasLoaderComp.dir/link.txt comp_link)
file(READ ${build}/component/CMakeFiles/AtlasLoader.dir/link.txt module_link)
foreach(link comp_link module_link)
  foreach(piece -L${prefix}/lib -lRTC2 -lomniDynamic4 -lomniORB4 -lomnithread -lrtmCamera2 -lrtmManipulator2
                -luuid -Wl,--export-dynamic)
    expect_contains(${link} "${${link}}" "${piece} ")
  endforeach()
  expect_lacks(${link} "${${link}}" "librtc_runtime.a")
  expect_lacks(${link} "${${link}}" "librtc_idl.a")
  expect_lacks(${link} "${${link}}" " -export-dynamic")
endforeach()
expect_contains("the program" "${comp_link}" "-rdynamic")
expect_contains("the module" "${module_link}" "-shared")
expect_contains("the module" "${module_link}" "-o ../lib/AtlasLoader.so ")
file(READ ${build}/tools/CMakeFiles/atlas.dir/link.txt atlas_link)
expect_contains("atlas" "${atlas_link}" "librtc_client.a")
expect_lacks("atlas" "${atlas_link}" "RTC2")

# The component's process tests are there to select by their label.
file(READ ${build}/tests/component/CMakeFiles/atlas_loader_test.dir/link.txt test_link)
expect_lacks("atlas_loader_test" "${test_link}" "RTC2")
