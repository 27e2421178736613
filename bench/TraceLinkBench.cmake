# Protocol trace records from the test peer to the trace-service client, over
# TCP and over the shared-memory link.
add_executable(bench_tracelink ${CMAKE_CURRENT_LIST_DIR}/TraceLinkBench.cpp)
target_link_libraries(bench_tracelink PRIVATE ls_trace_peer ls_tracelink basetext benchmark::benchmark)
target_compile_definitions(bench_tracelink PRIVATE LS_QIPCLINK_PATH="$<TARGET_FILE:qipclink>")
add_dependencies(bench_tracelink qipclink)
