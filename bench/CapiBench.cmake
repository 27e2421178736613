# The CAPI conversion benchmark: a long .cap file of one call repeated.
add_executable(bench_capi ${CMAKE_CURRENT_LIST_DIR}/CapiBench.cpp)
target_link_libraries(bench_capi PRIVATE basetext ls_testsupport benchmark::benchmark)
