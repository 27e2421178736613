// The shared-memory transport: no service, a second client in the process,
// messages from links that are not the service's, a service whose process
// dies, and one that stops taking messages.
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

namespace {

// A client of the in-process peer, connected and logged in.
struct PeerClient {
    PeerClient(const QipcCalls& calls, const PeerOptions& options)
        : peer(TracePeer::RegisterLink(calls, options)), link(calls) {
        EXPECT_NE(peer, nullptr);
        link.SetCallback(&Delivered::Callback, d.Value());
        EXPECT_EQ(link.Connect(1000), 1);
        EXPECT_EQ(link.Login("ZOLM_Application", 2000), 0);
    }
    std::unique_ptr<TracePeer> peer;
    Delivered d;
    TraceLink link;
};

} // namespace

TEST_F(LinkLibraryTest, WithoutTheServiceNothingStaysRegistered) {
    TraceLink link(Calls());
    EXPECT_EQ(link.Connect(1000), 0);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(dynamic_cast<LinkApplication*>(link.Client())->OwnLink(), 0u);
    // The fixture counts the free slots at the end.
}

TEST_F(LinkLibraryTest, OnlyTheFirstClientAliveConnects) {
    auto peer = TracePeer::RegisterLink(Calls(), PeerOptions{});
    ASSERT_NE(peer, nullptr);
    TraceLink first(Calls()), second(Calls());
    EXPECT_EQ(second.Connect(1000), 0);
    // The local facade connects whatever host and port it is given.
    EXPECT_EQ(first.ConnectTo("10.1.2.3", 99, 1000), 1);
    EXPECT_EQ(first.Login("ZOLM_Application", 2000), 0);
    EXPECT_TRUE(first.IsConnected());
    EXPECT_EQ(first.Logout(2000), 1);
    EXPECT_EQ(first.Disconnect(2000), 1);
}

TEST_F(LinkLibraryTest, MessagesFromOtherLinksAreNotTheServices) {
    PeerClient c(Calls(), PeerOptions{});
    Delivered& d = c.d;
    TraceLink& link = c.link;
    ASSERT_TRUE(d.WaitCount(1));
    uint32_t intruder = 0;
    ASSERT_EQ(Calls().Register(&intruder, 0, "intruder", 0), 0u);
    const Bytes forged = FromService(3, Words({LINK_LOGOUT}));
    const uint32_t own = dynamic_cast<LinkApplication*>(link.Client())->OwnLink();
    ASSERT_EQ(Calls().Send(intruder, own, forged.data(), uint32_t(forged.size())), 0u);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(d.Count(), 1u);
    Calls().Release(intruder);
    EXPECT_EQ(link.Logout(2000), 1);
    EXPECT_EQ(link.Disconnect(2000), 1);
}

TEST_F(LinkLibraryTest, ServiceProcessThatDies) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(LS_TRACE_PEER, "trace_peer", "--link", "--records", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return Calls().Find(LinkApplication::kTraceServiceId, nullptr, nullptr, nullptr) == 0; }));
    Delivered d;
    TraceLink link(Calls());
    link.SetCallback(&Delivered::Callback, d.Value());
    ASSERT_EQ(link.Connect(2000), 1);
    ASSERT_EQ(link.Login("ZOLM_Application", 5000), 0);
    ASSERT_TRUE(d.WaitCount(1));

    ::kill(pid, SIGKILL);
    // The service's link goes with its process: the recording hears of it as
    // of a close by the service.
    EXPECT_TRUE(WaitUntil([&] { return d.LastIsClose(); }));
    EXPECT_FALSE(link.IsConnected());
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(link.Logout(2000), 0);
    EXPECT_EQ(link.Disconnect(2000), 1);
}

TEST_F(LinkLibraryTest, ServiceThatStopsTakingMessages) {
    PeerOptions options;
    options.records = 1;
    options.fault = PeerFault::kStopAnswering;
    PeerClient c(Calls(), options);
    Delivered& d = c.d;
    TraceLink& link = c.link;
    link.Client()->SetSendTimeout(300);
    SendStartRequests(link, 5);
    ASSERT_TRUE(c.peer->WaitRecordsSent());
    // The first sends still fit: one is read, one waits in the mailbox. The
    // next is given up at its time-out, and with it the link.
    const uint8_t record[10] = {2, 0, 10, 0, 10, 0, 4, 0, 3, 0};
    std::chrono::steady_clock::duration longest{};
    for (int i = 0; i < 10 && link.IsConnected(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        link.SendRecord(5, 10, record);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_TRUE(WaitUntil([&] { return d.LastIsClose(); }));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_LT(longest, ls::test::Within(300ms));
    EXPECT_EQ(link.Disconnect(2000), 1);
}
