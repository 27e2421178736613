# A call-control mix through the DSS1 decoder alone and through the front end.
add_executable(bench_dss1 ${CMAKE_CURRENT_LIST_DIR}/Dss1Bench.cpp)
target_link_libraries(bench_dss1 PRIVATE dss1text basetext ls_testsupport benchmark::benchmark)
