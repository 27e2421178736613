# Helpers shared by every directory of the tree, and the installed package:
# every library declared with ls_deliverable is installed with a versioned
# SONAME, joins the CMake package (find_package(linescope), imported target
# linescope::<name>) and is listed in the pkg-config file linescope.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LS_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/linescope)
set_property(GLOBAL PROPERTY LS_DELIVERABLES "")

# ls_deliverable(<name> SOURCES ... HEADERS ... LINKS ... PRIVATE_LINKS ...)
# A shared library that links the common classes privately, exports only what
# LS_EXPORT marks and installs its public headers into include/linescope/
# (included as <linescope/Header.h>). LINKS are libraries its public headers
# need, PRIVATE_LINKS those only its sources use. It is versioned as the
# project (SONAME lib<name>.so.<major>) unless it sets VERSION and SOVERSION
# of its own afterwards. The same objects form <name>_objects, which the
# library's own tests link to reach what the library keeps hidden.
function(ls_deliverable name)
  cmake_parse_arguments(A "" "" "SOURCES;HEADERS;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC ls_common_headers ls_common ${A_LINKS} ${A_PRIVATE_LINKS})
  # The exported class calls its own members directly (and may inline them)
  # rather than through the dynamic linker: nothing replaces them at load time.
  target_compile_options(${name}_objects PRIVATE -fno-semantic-interposition)

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  add_library(linescope::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name}
    PUBLIC $<BUILD_INTERFACE:ls_common_headers> ${A_LINKS}
    PRIVATE ls_common ${A_PRIVATE_LINKS})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    # Installed beside each other: a library finds the others it needs.
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} EXPORT linescope-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(A_HEADERS)
    install(FILES ${A_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/linescope)
  endif()
  set_property(GLOBAL APPEND PROPERTY LS_DELIVERABLES ${name})
endfunction()

# Written once every directory has declared its libraries: the CMake package
# and the pkg-config file.
function(ls_write_package)
  get_property(libs GLOBAL PROPERTY LS_DELIVERABLES)
  if(NOT libs)
    return()
  endif()
  install(EXPORT linescope-targets NAMESPACE linescope:: FILE linescopeTargets.cmake
          DESTINATION ${LS_PACKAGE_DIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/linescopeConfig.cmake.in
    ${PROJECT_BINARY_DIR}/linescopeConfig.cmake INSTALL_DESTINATION ${LS_PACKAGE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/linescopeConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/linescopeConfig.cmake ${PROJECT_BINARY_DIR}/linescopeConfigVersion.cmake
          DESTINATION ${LS_PACKAGE_DIR})

  # The .pc file names its prefix relative to where it lies, so the package
  # works wherever `cmake --install --prefix` puts it.
  set(up "")
  string(REPLACE "/" ";" parts "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(part IN LISTS parts)
    string(APPEND up "/..")
  endforeach()
  set(LS_PC_PREFIX "\${pcfiledir}${up}")
  set(LS_PC_LIBS "")
  foreach(lib IN LISTS libs)
    string(APPEND LS_PC_LIBS " -l${lib}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/linescope.pc.in ${PROJECT_BINARY_DIR}/linescope.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/linescope.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
cmake_language(DEFER CALL ls_write_package)

# ls_test_code(<target>): a target built from test sources. GCC 12 takes
# std::string's operator+ with a literal before a temporary string (the
# literal inserted at its front) for a copy whose parts may overlap, and says
# so (-Wrestrict) in an optimised build: a false alarm of that compiler's,
# which the tests' expected texts meet all over. The program's own code keeps
# the warning.
function(ls_test_code target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# ls_tests(<name> LINKS ...): one GoogleTest binary from tests/*.cpp of the
# current directory, found by ctest under short names (no parameter values).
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
  ls_test_code(${name})
  target_link_libraries(${name} PRIVATE ${A_LINKS} ls_test_main)
  target_compile_definitions(${name} PRIVATE
    LS_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()
