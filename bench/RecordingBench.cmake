# A write-through live recording through the recorder's session, from the
# test peer over TCP at its full rate.
add_executable(bench_recording ${CMAKE_CURRENT_LIST_DIR}/RecordingBench.cpp)
target_link_libraries(bench_recording PRIVATE ls_recorder ls_tracelink ls_trace_peer ls_testsupport benchmark::benchmark)
