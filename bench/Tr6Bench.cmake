# A 1TR6 call mix through the 1TR6 decoder alone and through the front end.
add_executable(bench_tr6 ${CMAKE_CURRENT_LIST_DIR}/Tr6Bench.cpp)
target_link_libraries(bench_tr6 PRIVATE tr6text basetext ls_testsupport benchmark::benchmark)
