# LAPD traffic through the frame decoder.
add_executable(bench_frames ${CMAKE_CURRENT_LIST_DIR}/FrameBench.cpp)
target_link_libraries(bench_frames PRIVATE frametext basetext ls_common ls_testsupport benchmark::benchmark)
