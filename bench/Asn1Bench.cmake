# DSS1 FACILITY messages with advice-of-charge and diversion components:
# through the DSS1 decoder alone and through the front end.
add_executable(bench_asn1 ${CMAKE_CURRENT_LIST_DIR}/Asn1Bench.cpp)
target_link_libraries(bench_asn1 PRIVATE dss1text basetext ls_testsupport benchmark::benchmark)
