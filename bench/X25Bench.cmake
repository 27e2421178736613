# An X.25 call in X.75 frames through the frame decoder and the packet layer.
add_executable(bench_x25 ${CMAKE_CURRENT_LIST_DIR}/X25Bench.cpp)
target_link_libraries(bench_x25 PRIVATE frametext x31text basetext ls_testsupport ls_common benchmark::benchmark)
