# The conversion through the recorder's session against the core alone.
add_executable(bench_recorder ${CMAKE_CURRENT_LIST_DIR}/RecorderBench.cpp)
target_link_libraries(bench_recorder PRIVATE ls_recorder ls_testsupport benchmark::benchmark)
