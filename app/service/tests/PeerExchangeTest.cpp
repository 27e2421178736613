// The client and the test peer over both roads (TCP and the shared-memory
// link): a whole exchange, and the faults the peer injects into what it
// sends. What arrived before a fault is delivered; a broken link ends in the
// close notice; nothing waits.
#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

namespace {

// Each test runs once per road. A test drives the link itself, and the records that come back are
// collected in d or in a Delivered of the test's own. TearDown ends whatever link is left.
class PeerExchange : public LinkLibraryTest, public ::testing::WithParamInterface<Road> {
protected:
    // Sets the callback before connecting, so that nothing delivered from the login on can be
    // missed. A caller passing `to` gets the messages there, and d stays empty.
    void Start(const PeerOptions& options, Delivered* to = nullptr) {
        Delivered& into = to ? *to : d;
        StartPeerAndLink(options);
        link->SetCallback(&Delivered::Callback, into.Value());
        ASSERT_EQ(link->Connect(5000), 1);
        ASSERT_EQ(link->Login("ZOLM_Application", 5000), 0);
    }
    // Stops short of connecting, so that a test can expect a login other than the accepted one
    // Start insists on. Link type 2 is TCP, 1 the shared-memory link.
    void StartPeerAndLink(const PeerOptions& options) {
        peer = StartPeer(GetParam(), Calls(), options);
        ASSERT_NE(peer, nullptr);
        link = MakeTraceLink(GetParam() == Road::kTcp ? 2 : 1, "127.0.0.1", peer->Port(), Calls());
    }
    void TearDown() override {
        // The link is null when a test has already ended it. Otherwise the disconnect must succeed
        // even after a logout or a refused login.
        if (link) {
            EXPECT_EQ(link->Disconnect(2000), 1);
        }
        link.reset();
        peer.reset();
        LinkLibraryTest::TearDown();
    }
    // The records delivered after the two confirmations of the start requests.
    static std::vector<Bytes> TraceRecords(Delivered& from) {
        // With two records or fewer the result is empty, so this can be polled while the
        // confirmations are still coming; five delivered give three.
        std::vector<Bytes> r = from.Records();
        return r.size() > 2 ? std::vector<Bytes>(r.begin() + 2, r.end()) : std::vector<Bytes>{};
    }

    Delivered d;
    std::unique_ptr<TracePeer> peer;
    std::unique_ptr<TraceLink> link;
};

// What the index -1 stands for in the table of faults below.
const Bytes kZeroRecord = ls::test::MaintHeader(0, 0, ls::test::kProTraceDataInd);

} // namespace

TEST_P(PeerExchange, WholeExchange) {
    PeerOptions options;
    options.records = 3;
    Start(options);
    EXPECT_EQ(link->LinkId(), 3);
    uint8_t list[4096];
    // The entry takes 12 bytes: two 16-bit values, low byte first, the five letters of the name,
    // and three zeros. The 5 is the destination the start requests go to.
    ASSERT_EQ(link->QueryList(4, list, sizeof list), 12u);
    EXPECT_EQ(Bytes(list, list + 12), (Bytes{5, 0, 1, 0, 'I', 'S', 'D', 'N', '1', 0, 0, 0}));

    SendStartRequests(*link, 5);
    ASSERT_TRUE(peer->WaitRecordsSent());
    // The peer having sent its records doesn't mean the callback has seen them, hence the second
    // wait: two confirmations and three trace records.
    ASSERT_TRUE(WaitUntil([&] { return d.Records().size() == 5; }));
    const std::vector<Bytes> requests = peer->Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::vector<Bytes> records = d.Records();
    EXPECT_EQ(records[0], ls::test::PeerConfirmation(requests[0]));
    EXPECT_EQ(records[1], ls::test::PeerConfirmation(requests[1]));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(records[2 + i], ls::test::PeerTraceRecord(i));

    Bytes echo = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(link->Echo(2000, 5, echo.data()), 0);
    EXPECT_EQ(echo, (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(link->Client()->SubmitRecords("A\0", "ab"), 0);
    // Read before the next request, which could take its place as the last message received.
    const Bytes submitted = peer->Received().back();
    EXPECT_EQ(U32(submitted, 12), LINK_SUBMIT);
    // The literal's own NUL follows the written one, so the names are three bytes, 'A', 0, 0, and
    // they close the message.
    EXPECT_EQ(Bytes(submitted.end() - 13, submitted.end()), (Bytes{3, 0, 0, 0, 10, 0, 0, 0, 1, 0, 'A', 0, 0}));
    Bytes got(8, '-');
    EXPECT_EQ(link->Client()->QueryRecords(got.data(), 8), 0);
    // The dashes filled in beforehand show that only the four bytes of the answer were written.
    EXPECT_EQ(got, (Bytes{'p', 'e', 'e', 'r', '-', '-', '-', '-'}));

    EXPECT_EQ(link->Logout(2000), 1);
    EXPECT_EQ(peer->Logins(), 1u);
}

TEST_P(PeerExchange, RefusedLogin) {
    PeerOptions options;
    options.loginStatus = 2;
    StartPeerAndLink(options);
    ASSERT_EQ(link->Connect(5000), 1);
    // Login hands back the peer's status itself, and the link id stays 0 where an accepted login
    // gives 3.
    EXPECT_EQ(link->Login("ZOLM_Application", 5000), 2);
    EXPECT_EQ(link->LinkId(), 0);
}

TEST_P(PeerExchange, ListNameWithoutNul) {
    PeerOptions options;
    options.fault = PeerFault::kNameWithoutNul;
    Start(options);
    uint8_t list[64];
    // The result is the same as for a properly ended name: the client supplies the zeros.
    ASSERT_EQ(link->QueryList(4, list, sizeof list), 12u);
    EXPECT_EQ(Bytes(list, list + 12), (Bytes{5, 0, 1, 0, 'I', 'S', 'D', 'N', '1', 0, 0, 0}));
}

TEST_P(PeerExchange, FaultsInWhatThePeerSends) {
    struct Case {
        const char* name;
        PeerFault fault;
        // How many trace records go out intact before the fault: with 2, records 0 and 1 arrive.
        uint32_t after;
        // Indices of the records delivered (-1: the zero-length record), and
        // whether the link ends, over TCP and over the link.
        std::vector<int> tcp;
        bool tcpEnds;
        // The roads differ for a false length. TCP is a byte stream, so the bad header spoils all
        // that follows and the link ends; the shared-memory link loses record 2 alone and goes on
        // with 3 and 4.
        std::vector<int> link;
        bool linkEnds;
    };
    // clang-format off
    const Case cases[] = {
        {"a header claiming more than follows", PeerFault::kLengthPastData, 2, {0, 1}, true, {0, 1, 3, 4}, false},
        {"a zero-length record", PeerFault::kZeroLengthRecord, 1, {0, -1, 1, 2, 3, 4}, false,
         {0, -1, 1, 2, 3, 4}, false},
        {"a close in the middle of a record", PeerFault::kCloseMidRecord, 2, {0, 1}, true, {0, 1}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerOptions options;
        options.records = 5;
        options.fault = c.fault;
        options.faultAfter = c.after;
        Delivered got;
        Start(options, &got);
        SendStartRequests(*link, 5);
        const bool tcp = GetParam() == Road::kTcp;
        const std::vector<int>& expected = tcp ? c.tcp : c.link;
        if (tcp ? c.tcpEnds : c.linkEnds) {
            // A link that ends is awaited by its close notice, since the peer may never send all
            // five records.
            ASSERT_TRUE(WaitUntil([&] { return got.LastIsClose(); }));
            EXPECT_FALSE(link->IsConnected());
        } else {
            ASSERT_TRUE(peer->WaitRecordsSent());
            // Only the number is awaited here; contents and order are compared below.
            ASSERT_TRUE(WaitUntil([&] { return TraceRecords(got).size() == expected.size(); }));
            EXPECT_TRUE(link->IsConnected());
        }
        std::vector<Bytes> want;
        for (int i : expected) want.push_back(i < 0 ? kZeroRecord : ls::test::PeerTraceRecord(uint32_t(i)));
        EXPECT_EQ(TraceRecords(got), want);
        auto start = std::chrono::steady_clock::now();
        // The result depends on whether the link is still up, so only the time is checked: a
        // broken link must not hold the caller beyond the time-out.
        link->Logout(500);
        EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(500ms));
        start = std::chrono::steady_clock::now();
        EXPECT_EQ(link->Disconnect(2000), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(2 * 2000ms));
        // Ended within the loop because the callback was given this round's `got`, which goes at
        // the end of the round.
        link.reset();
        peer.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PeerExchange, ::testing::Values(Road::kTcp, Road::kLink), RoadName);
