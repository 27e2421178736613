# A Q.2931 call mix through the DSS2 decoder alone and through the front end.
add_executable(bench_dss2 ${CMAKE_CURRENT_LIST_DIR}/Dss2Bench.cpp)
target_link_libraries(bench_dss2 PRIVATE dss2text basetext ls_testsupport benchmark::benchmark)
