# Quiet installs and removals of thousands of products by the installer.
add_executable(bench_setup ${CMAKE_CURRENT_LIST_DIR}/SetupBench.cpp)
target_link_libraries(bench_setup PRIVATE ls_setup ls_testsupport benchmark::benchmark)
