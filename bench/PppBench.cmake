# PPP traffic (IPv4 with TCP and UDP, LCP) through the frame decoder.
add_executable(bench_ppp ${CMAKE_CURRENT_LIST_DIR}/PppBench.cpp)
target_link_libraries(bench_ppp PRIVATE frametext basetext ls_common ls_testsupport benchmark::benchmark)
