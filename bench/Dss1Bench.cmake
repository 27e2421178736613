# The DSS1 decoder alone on a call-control mix.
add_executable(bench_dss1 ${CMAKE_CURRENT_LIST_DIR}/Dss1Bench.cpp)
target_link_libraries(bench_dss1 PRIVATE dss1text benchmark::benchmark)
