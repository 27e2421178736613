// 100,000 protocol trace records from the test peer through the trace-service
// client to the session's callback, over TCP on 127.0.0.1 and over the
// shared-memory link: connect, log in, the start requests, every record
// delivered, log out. Reports records and message bytes per second (real
// time: the peer, the receiver and the dispatch thread share the work) and
// the peak resident memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BenchSupport.h"
#include "MaintRecords.h"
#include "QipcLibrary.h"
#include "TraceLink.h"
#include "TracePeer.h"

namespace {

using ls::service::TraceLink;

constexpr uint32_t kRecords = 100000;

struct Counter {
    static int Callback(const uint8_t* m, size_t n, uintptr_t value) {
        auto* self = reinterpret_cast<Counter*>(value);
        if (n >= 12 && (m[4] | m[5] << 8) == 5) {
            self->records.fetch_add(1, std::memory_order_relaxed);
            self->bytes.fetch_add(n, std::memory_order_relaxed);
        }
        return 1;
    }
    std::atomic<uint64_t> records{0};
    std::atomic<uint64_t> bytes{0};
};

void StartRequests(TraceLink& link) {
    const ls::test::Bytes authent = ls::test::AuthentRequest(0x438F, 128, "monitor", 0x50000, "", 1);
    ls::test::Bytes fixed;
    ls::test::PutU16(fixed, 4);
    ls::test::PutU32(fixed, 57);
    const ls::test::Bytes retrieve = ls::test::MaintRecord(0x000A, fixed, {}, 2);
    link.SendRecord(5, uint16_t(authent.size()), authent.data());
    link.SendRecord(5, uint16_t(retrieve.size()), retrieve.data());
}

// One recording of kRecords records; false when something failed.
bool Record(TraceLink& link, Counter& c) {
    link.SetCallback(&Counter::Callback, reinterpret_cast<uintptr_t>(&c));
    if (!link.Connect(5000) || link.Login("ZOLM_Application", 5000) != 0) return false;
    const uint64_t before = c.records.load();
    StartRequests(link);
    // The two confirmations come first, from the same source.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (c.records.load() < before + kRecords + 2) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    link.Logout(2000);
    link.Disconnect(2000);
    return true;
}

void Report(benchmark::State& state, const Counter& c) {
    state.counters["records/s"] = benchmark::Counter(double(c.records.load()), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(double(c.bytes.load()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

void BM_TcpRecords(benchmark::State& state) {
    ls::test::PeerOptions options;
    options.records = kRecords;
    auto peer = ls::test::TracePeer::ListenTcp(options);
    Counter c;
    for (auto _ : state) {
        TraceLink link("127.0.0.1", peer ? peer->Port() : 0);
        if (!peer || !Record(link, c)) {
            state.SkipWithError("the recording over TCP failed");
            break;
        }
    }
    Report(state, c);
}

void BM_LinkRecords(benchmark::State& state) {
    ls::test::QipcLibrary lib;
    if (!lib.Load(LS_QIPCLINK_PATH, ls::test::UniqueIpcPrefix("lsbench"))) {
        state.SkipWithError("the link library cannot be loaded");
        return;
    }
    ls::test::PeerOptions options;
    options.records = kRecords;
    Counter c;
    {
        auto peer = ls::test::TracePeer::RegisterLink(lib.Calls(), options);
        for (auto _ : state) {
            TraceLink link(lib.Calls());
            if (!peer || !Record(link, c)) {
                state.SkipWithError("the recording over the shared-memory link failed");
                break;
            }
        }
    }
    Report(state, c);
}

} // namespace

BENCHMARK(BM_TcpRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LinkRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
