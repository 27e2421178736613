// 100,000 protocol trace records from the peer, over TCP and over the
// shared-memory link: every one arrives once, in its order.
#include <atomic>
#include <cstdio>

#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

namespace {

// Checks the trace records as they come without keeping them.
struct InOrder {
    static int Callback(const uint8_t* m, size_t n, uintptr_t value) {
        auto* self = reinterpret_cast<InOrder*>(value);
        // Copies at most 42 bytes, the 12-byte link header and the first 30 bytes of the record,
        // which is as far as the checks below read.
        const Bytes head(m, m + (n < 30 + 12 ? n : 30 + 12));
        if (n < 42 || U16(head, 4) != 5 || U16(head, 12 + 6) != ls::test::kProTraceDataInd) return 1;
        // `next` is both the count so far and the index expected now: the first record must bear
        // 1000, the second 2000. A lost or doubled record shifts the two against each other and
        // sets the flag.
        if (U32(head, 12 + 26) != ls::test::PeerTimeStamp(self->next.load())) self->outOfOrder = true;
        ++self->next;
        return 1;
    }
    std::atomic<uint32_t> next{0};
    std::atomic<bool> outOfOrder{false};
};

void HundredThousand(TraceLink& link, TracePeer& peer, const char* road) {
    constexpr uint32_t kRecords = 100000;
    InOrder seen;
    link.SetCallback(&InOrder::Callback, reinterpret_cast<uintptr_t>(&seen));
    ASSERT_EQ(link.Connect(5000), 1);
    ASSERT_EQ(link.Login("ZOLM_Application", 5000), 0);
    const auto start = std::chrono::steady_clock::now();
    SendStartRequests(link, 5);
    // Waits for at least kRecords, so that a surplus record also ends the wait and is left to the
    // exact comparison after the pause.
    ASSERT_TRUE(WaitUntil([&] { return seen.next.load() >= kRecords; }, 120s));
    // Taken before the pause, whose 100 ms would otherwise lower the rate.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(100ms); // nothing doubled behind them
    EXPECT_EQ(seen.next.load(), kRecords);
    EXPECT_FALSE(seen.outOfOrder.load());
    EXPECT_EQ(peer.RecordsSent(), kRecords);
    std::printf("%s: %u records in %.2f s, %.0f records/s\n", road, kRecords, seconds, kRecords / seconds);
    EXPECT_EQ(link.Logout(2000), 1);
    EXPECT_EQ(link.Disconnect(2000), 1);
}

} // namespace

TEST_F(LinkLibraryTest, HundredThousandRecordsOverTcp) {
    PeerOptions options;
    // Must equal kRecords in HundredThousand; with fewer, the wait there runs out. The interval
    // stays 0, so the peer sends without pauses.
    options.records = 100000;
    auto peer = TracePeer::ListenTcp(options);
    ASSERT_NE(peer, nullptr);
    TraceLink link("127.0.0.1", peer->Port());
    HundredThousand(link, *peer, "TCP");
}

TEST_F(LinkLibraryTest, HundredThousandRecordsOverTheLink) {
    PeerOptions options;
    options.records = 100000;
    auto peer = TracePeer::RegisterLink(Calls(), options);
    ASSERT_NE(peer, nullptr);
    TraceLink link(Calls());
    HundredThousand(link, *peer, "shared-memory link");
}
