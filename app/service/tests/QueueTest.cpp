// The received messages between the client's receiver and dispatch threads:
// a service faster than the callback fills the queue only up to its bound
// and is slowed down, control replies pass, a disconnect hands on what was
// received before it, and what no callback took is counted.
#include <atomic>
#include <thread>

#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

namespace {

// Takes its time with every trace record, and notes the most the queue held.
struct SlowCallback {
    static int Callback(const uint8_t* m, size_t n, uintptr_t value) {
        auto* self = reinterpret_cast<SlowCallback*>(value);
        if (self->client) {
            const size_t held = self->client->QueuedBytes();
            if (held > self->mostHeld.load()) self->mostHeld = held;
        }
        if (n >= 12 + 30 && (m[4] | m[5] << 8) == 5 && (m[18] | m[19] << 8) == ls::test::kProTraceDataInd) {
            // The peer's records come in their order: the next one is the one expected.
            if (ls::test::Bytes(m + 12, m + n) != ls::test::PeerTraceRecord(self->records.load()))
                self->outOfOrder = true;
            ++self->records;
            if (self->block.load()) {
                std::unique_lock<std::mutex> lk(self->lock);
                self->unblocked.wait(lk, [&] { return !self->block.load(); });
            }
            std::this_thread::sleep_for(std::chrono::microseconds(self->delayUs));
        }
        return 1;
    }
    void Unblock() {
        std::lock_guard<std::mutex> g(lock);
        block = false;
        unblocked.notify_all();
    }
    Application* client = nullptr;
    unsigned delayUs = 0;
    std::atomic<uint32_t> records{0};
    std::atomic<bool> outOfOrder{false};
    std::atomic<size_t> mostHeld{0};
    std::atomic<bool> block{false};
    std::mutex lock;
    std::condition_variable unblocked;
};

class Queue : public LinkLibraryTest, public ::testing::WithParamInterface<Road> {
protected:
    // The peer with `records` records and a link to it on the road, logged in
    // with the start requests sent, its records going to `seen` (a queue of
    // `limit` bytes when given).
    void Record(uint32_t records, size_t limit = 0) {
        PeerOptions options;
        options.records = records;
        peer = StartPeer(GetParam(), Calls(), options);
        ASSERT_NE(peer, nullptr);
        link = GetParam() == Road::kTcp ? std::make_unique<TraceLink>("127.0.0.1", peer->Port())
                                        : std::make_unique<TraceLink>(Calls());
        seen.client = link->Client();
        if (limit) link->Client()->SetQueueLimit(limit);
        link->SetCallback(&SlowCallback::Callback, reinterpret_cast<uintptr_t>(&seen));
        ASSERT_EQ(link->Connect(5000), 1);
        ASSERT_EQ(link->Login("ZOLM_Application", 5000), 0);
        SendStartRequests(*link, 5);
    }
    void TearDown() override {
        seen.Unblock();
        link.reset();
        peer.reset();
        LinkLibraryTest::TearDown();
    }

    SlowCallback seen; // outlives the link that calls it
    std::unique_ptr<TracePeer> peer;
    std::unique_ptr<TraceLink> link;
};

} // namespace

// The records still queued when the recorder logs out and disconnects reach
// the callback, in their order, before the disconnect returns.
TEST_P(Queue, DisconnectHandsOnWhatWasReceived) {
    constexpr uint32_t kRecords = 400;
    seen.delayUs = 1000;
    seen.block = true; // the callback lags behind: it holds the first record until all were sent
    ASSERT_NO_FATAL_FAILURE(Record(kRecords));
    ASSERT_TRUE(peer->WaitRecordsSent());
    EXPECT_LT(seen.records.load(), kRecords);
    seen.Unblock();
    link->Logout(2000);
    EXPECT_EQ(link->Disconnect(2000), 1);
    EXPECT_EQ(seen.records.load(), kRecords);
    EXPECT_FALSE(seen.outOfOrder.load());
    EXPECT_EQ(link->LostMessages(), 0u);
}

// A callback slower than the service: the queue holds no more than its
// bound (and one message the receiver holds while it waits), every record
// arrives in its order, and the logout still ends within its time-out.
TEST_P(Queue, BoundSlowsTheServiceDownAndLosesNothing) {
    constexpr uint32_t kRecords = 3000;
    constexpr size_t kLimit = 8 * 1024;
    seen.delayUs = 100;
    ASSERT_NO_FATAL_FAILURE(Record(kRecords, kLimit));
    ASSERT_TRUE(WaitUntil([&] { return seen.records.load() == kRecords; }, 60s));
    EXPECT_FALSE(seen.outOfOrder.load());
    EXPECT_GT(seen.mostHeld.load(), kLimit / 2); // it was full
    EXPECT_LE(seen.mostHeld.load(), kLimit + 512);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link->Logout(2000), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(2000ms));
    EXPECT_EQ(link->Disconnect(2000), 1);
    EXPECT_EQ(link->LostMessages(), 0u);
}

// A callback that does not return: the disconnect gives up after its
// time-out, and the records it could not hand on are counted, not dropped
// unsaid.
TEST_P(Queue, RecordsNoCallbackTookAreCounted) {
    seen.block = true;
    ASSERT_NO_FATAL_FAILURE(Record(10));
    // The first record is in the callback, the other nine wait behind it.
    const size_t nine = 9 * (MsgQueue::kEntryCost + 12 + ls::test::PeerTraceRecord(0).size());
    ASSERT_TRUE(peer->WaitRecordsSent());
    ASSERT_TRUE(WaitUntil([&] { return link->Client()->QueuedBytes() >= nine; }));
    // Replies queued beside the records count in the bytes too: wait until
    // the queue stops growing, so that every record sent has arrived.
    for (size_t last = 0; last != link->Client()->QueuedBytes();) {
        last = link->Client()->QueuedBytes();
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(link->Disconnect(200), 0);
    seen.Unblock();
    EXPECT_TRUE(WaitUntil([&] { return link->LostMessages() == 9; })) << link->LostMessages();
    link.reset();
    EXPECT_EQ(seen.records.load(), 1u);
}

// The logout finds the queue full and more records unread behind it, up to
// the service's answer: the disconnect reads on to that answer, so every
// record sent reaches a callback that keeps taking them, however long the
// logout's own wait was.
TEST_P(Queue, RecordsBehindAFullQueueAtTheLogoutReachTheCallback) {
    constexpr uint32_t kRecords = 3000;
    seen.delayUs = 1000;
    ASSERT_NO_FATAL_FAILURE(Record(kRecords, 8 * 1024));
    ASSERT_TRUE(peer->WaitRecordsSent());
    link->Logout(200);
    EXPECT_EQ(link->Disconnect(2000), 1);
    EXPECT_EQ(peer->RecordsSent(), kRecords);
    EXPECT_EQ(seen.records.load(), kRecords);
    EXPECT_FALSE(seen.outOfOrder.load());
    EXPECT_EQ(link->LostMessages(), 0u);
}

// The same with a callback that stops taking records once the queue is
// full: what the service sent up to its answer to the logout is read and
// counted, so the records that reached the callback and those counted lost
// are all the records sent.
TEST_P(Queue, RecordsBehindAStuckQueueAtTheLogoutAreCounted) {
    constexpr uint32_t kRecords = 3000;
    constexpr size_t kLimit = 8 * 1024;
    ASSERT_NO_FATAL_FAILURE(Record(kRecords, kLimit));
    ASSERT_TRUE(WaitUntil([&] { return seen.records.load() >= 50; }));
    seen.block = true;
    ASSERT_TRUE(WaitUntil([&] { return link->Client()->QueuedBytes() >= kLimit / 2; }));
    std::this_thread::sleep_for(200ms); // the channel fills behind the queue
    link->Logout(200);
    EXPECT_EQ(link->Disconnect(200), 0); // the callback does not return
    seen.Unblock();
    link->Client()->EndThreads(); // what the dispatch thread still held is counted too
    EXPECT_GT(peer->RecordsSent(), seen.records.load());
    EXPECT_EQ(seen.records.load() + link->LostMessages(), peer->RecordsSent());
}

INSTANTIATE_TEST_SUITE_P(Roads, Queue, ::testing::Values(Road::kTcp, Road::kLink), RoadName);
