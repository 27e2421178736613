// A live recording through the recorder's session, from the test peer over
// TCP at its full rate, into a write-through trace file: the peer's records
// (100,000, and 1,000,000 to show that memory does not grow with them) pass
// the trace-service client's queue, reach the trace file and are decoded into
// the reports while the recording runs. Reports records per second, the
// records the peer sent, those stored and those counted lost (the two add up
// to those sent), and the peak resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "File.h"
#include "Records.h"
#include "TempFiles.h"
#include "TraceLink.h"
#include "TracePeer.h"
#include "TraceSession.h"

namespace {

using namespace ls::recorder;

// The trace data records in a trace file.
uint64_t TraceRecordsIn(const std::string& path) {
    ls::platform::ReadFile f;
    if (!f.Open(path.c_str())) return 0;
    uint64_t n = 0;
    uint8_t header[10];
    while (f.Read(header, sizeof header) == long(sizeof header)) {
        const uint16_t total = uint16_t(header[2] | header[3] << 8);
        if (total < sizeof header) break;
        n += uint16_t(header[6] | header[7] << 8) == ls::test::kProTraceDataInd;
        f.SetPosition(f.Position() + total - int64_t(sizeof header));
    }
    return n;
}

class PeerLink final : public SourceFactory {
public:
    explicit PeerLink(uint16_t port) : port_(port) {}
    std::unique_ptr<TraceLinkSource> MakeLink(uint16_t, const char*, uint16_t) override {
        return std::make_unique<ls::service::TraceLink>("127.0.0.1", port_);
    }
    std::unique_ptr<CapiSource> MakeCapi() override { return nullptr; }
    uint32_t CapiOpenTest(const char*, const char*) override { return 1; }
    void GetCapiProfileInfo(uint16_t, uint8_t (&profile)[64], const char*, const char*) override {
        std::memset(profile, 0, sizeof profile);
    }

private:
    uint16_t port_;
};

void BM_WriteThroughRecording(benchmark::State& state) {
    const auto records = uint32_t(state.range(0));
    ls::test::PeerOptions options;
    options.records = records;
    auto peer = ls::test::TracePeer::ListenTcp(options);
    if (!peer) {
        state.SkipWithError("the peer cannot listen");
        return;
    }
    PeerLink sources(peer->Port());
    RecordingLife life;
    SessionEnvironment env;
    env.sources = &sources;
    env.life = &life;
    env.writeThrough = true;
    TraceSettings settings{};
    const ZOLMProtokollDekodieren defaults;
    for (unsigned off = 0; off <= 76; off += 2) {
        uint16_t w;
        std::memcpy(&w, reinterpret_cast<const uint8_t*>(&defaults) + off, sizeof w);
        SetOptionWord(settings, off, w);
    }
    std::strcpy(settings.userName, "monitor");
    uint64_t sent = 0, stored = 0, lost = 0;
    for (auto _ : state) {
        ls::test::TempDir dir;
        const std::string pro = dir.File("report1.pro"), txt = dir.File("report1.txt"), trace = dir.File("report1.cdm");
        TraceSession session(env);
        if (session.Open({.owner = ls::ui::kNoWindow,
                          .sessionKind = TraceSession::kRecording,
                          .devicePath = "\\\\.\\ISDN1",
                          .reports = {pro, txt, trace},
                          .settings = settings,
                          .viewingFlags = 0x000100,
                          .saveMode = TraceSession::kNormal,
                          .connectionType = 2,
                          .port = peer->Port(),
                          .ipAddress = "127.0.0.1",
                          .applicationName = "TavrinTRACE"}) != 0) {
            session.Close();
            state.SkipWithError("the recording cannot be opened");
            break;
        }
        SetRecordingSession(&session);
        session.StartMonitor(1);
        if (!peer->WaitRecordsSent(std::chrono::seconds(3600))) state.SkipWithError("the peer did not send all");
        session.Stop();
        session.Close();
        SetRecordingSession(nullptr);
        sent += peer->RecordsSent();
        lost += session.LostRecords();
        stored += TraceRecordsIn(trace);
    }
    state.counters["records/s"] = benchmark::Counter(double(stored + lost), benchmark::Counter::kIsRate);
    state.counters["sent"] = double(sent);
    state.counters["stored"] = double(stored);
    state.counters["lost"] = double(lost);
    state.counters["peak KiB"] = double(ls::bench::PeakKiB());
}

} // namespace

BENCHMARK(BM_WriteThroughRecording)
    ->Name("WriteThroughRecording/PeerAtFullRate")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
