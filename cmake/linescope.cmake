# Helpers shared by every directory of the tree.

# ls_deliverable(<name> SOURCES ... HEADERS ... LINKS ...)
# A shared library that links the common classes privately, exports only what
# LS_EXPORT marks, and installs its public headers into include/linescope/.
function(ls_deliverable name)
  cmake_parse_arguments(A "" "" "SOURCES;HEADERS;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_compile_definitions(${name} PRIVATE LS_BUILDING_LIBRARY)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/linescope>)
  target_link_libraries(${name} PUBLIC ls_common_headers ${A_LINKS} PRIVATE ls_common ${A_PRIVATE_LINKS})
  install(TARGETS ${name} LIBRARY DESTINATION lib)
  if(A_HEADERS)
    install(FILES ${A_HEADERS} DESTINATION include/linescope)
  endif()
endfunction()

# ls_tests(<name> LINKS ...): one GoogleTest binary from tests/*.cpp of the
# current directory, found by ctest.
function(ls_tests name)
  if(NOT LS_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    LS_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
