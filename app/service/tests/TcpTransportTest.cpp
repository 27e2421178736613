// The TCP transport: connects that fail, headers that put the stream out of
// step, sends from two threads, and services that stop reading or answering.
#include <functional>
#include <thread>

#include "ServiceFixtures.h"
#include "SignalStorm.h"

using namespace ls::service;
using namespace svctest;

TEST_F(ServiceTest, TcpConnectsThatFail) {
    ls::platform::TcpSocket gone;
    ASSERT_TRUE(gone.Listen("127.0.0.1", 0));
    const uint16_t port = gone.LocalPort();
    gone.Close();
    TraceLink refused("127.0.0.1", port), badHost("127.0.0.256", 1);
    EXPECT_EQ(refused.Connect(2000), 0);
    EXPECT_EQ(badHost.Connect(2000), 0);
    EXPECT_FALSE(refused.IsConnected());
    TcpApplication noHost;
    EXPECT_EQ(noHost.Connect(500), 0);
}

// Signals that break into the client's waits every few milliseconds make
// none of them longer: a connect that gets no answer and a login that gets
// no reply each end at their time limit.
TEST_F(ServiceTest, TheClientsWaitsKeepTheirTimeLimitUnderSignals) {
    constexpr unsigned kLimitMs = 600;
    constexpr std::chrono::milliseconds kLimit{kLimitMs};
    ls::platform::TcpSocket full, filler; // a queue of one place, taken
    ASSERT_TRUE(full.Listen("127.0.0.1", 0, 0));
    ASSERT_TRUE(filler.Connect("127.0.0.1", full.LocalPort(), 5000));
    TraceLink unanswered("127.0.0.1", full.LocalPort());
    ScriptedService s; // takes the connection and never answers the login
    TraceLink loggingIn("127.0.0.1", s.Port());
    ASSERT_EQ(loggingIn.Connect(2000), 1);
    ASSERT_TRUE(s.Accept());
    struct Case {
        const char* name;
        std::function<int()> wait;
        int result;
    } cases[] = {
        {"a connect", [&] { return unanswered.Connect(kLimitMs); }, 0},
        {"a login", [&] { return int(loggingIn.Login("ZOLM_Application", kLimitMs)); }, Application::kNoReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        const ls::test::StormedWait w = ls::test::UnderSignals([&] { result = c.wait(); }, ls::test::Within(kLimit));
        EXPECT_TRUE(w.ended) << "still waiting " << ls::test::Within(kLimit).count() << " ms after the start";
        EXPECT_EQ(result, c.result);
        EXPECT_GE(w.took, kLimit - std::chrono::milliseconds(1)) << "ended early";
        EXPECT_GT(w.signals, 0u);
    }
}

// What arrived before the fault reaches the callback; then the link counts
// as lost, the callback hears a close from the service, and nothing waits.
TEST_F(ServiceTest, StreamsThatBreak) {
    struct Case {
        const char* name;
        Bytes tail;
        bool close;
    };
    Bytes lessThanAHeader = FromService(3, Bytes(8, 1), 9, 5);
    ls::test::SetU16(lessThanAHeader, 0, 0);
    Bytes shortHeader = FromService(3, Bytes(8, 1), 9, 5);
    ls::test::SetU16(shortHeader, 2, 11);
    Bytes bodyPastEnd = FromService(3, Bytes(8, 1), 9, 5);
    ls::test::SetU16(bodyPastEnd, 2, 21);
    const Bytes whole = FromService(3, Bytes(30, 4), 9, 5);
    const Case cases[] = {
        {"totalLength below 12", lessThanAHeader, false},
        {"headerLength below 12", shortHeader, false},
        {"headerLength past totalLength", bodyPastEnd, false},
        {"a close in the middle of a message", Bytes(whole.begin(), whole.begin() + 20), true},
        {"a close between messages", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService s;
        Delivered d;
        auto link = LoggedIn(s, d);
        const Bytes good = FromService(3, Bytes(20, 7), 8, 5);
        s.Write(ls::test::Concat({good, c.tail}));
        if (c.close) s.Close();
        ASSERT_TRUE(d.WaitCount(3));
        EXPECT_EQ(d.All()[1], good);
        EXPECT_TRUE(d.LastIsClose());
        EXPECT_FALSE(link->IsConnected());
        EXPECT_TRUE(link->Client()->LinkLost());
        // Nothing left to wait for: neither call runs into its time limit.
        constexpr unsigned kLongLimit = unsigned(ls::test::kEventLimit.count());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link->Logout(kLongLimit), 0);
        EXPECT_EQ(link->Disconnect(kLongLimit), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake);
        EXPECT_EQ(d.Count(), 3u);
    }
}

TEST_F(ServiceTest, SendsFromTwoThreadsStayWhole) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);
    constexpr int kEach = 40;
    auto sender = [&](uint8_t fill) {
        Bytes m = FromService(5, Bytes(60000, fill), 0, 3);
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(link->Send(m.data()), 1);
    };
    std::thread a(sender, 0xA1), b(sender, 0xB2);
    int counts[2] = {0, 0};
    for (int i = 0; i < 2 * kEach; ++i) {
        const Bytes m = s.Read();
        ASSERT_EQ(m.size(), 60012u);
        const uint8_t fill = m[12];
        ASSERT_TRUE(fill == 0xA1 || fill == 0xB2);
        EXPECT_EQ(Bytes(m.begin() + 12, m.end()), Bytes(60000, fill)) << "message " << i << " is mixed";
        ++counts[fill == 0xB2];
        if (i % 10 == 0) std::this_thread::sleep_for(5ms); // a slow reader: the sends fill the buffers
    }
    a.join();
    b.join();
    EXPECT_EQ(counts[0], kEach);
    EXPECT_EQ(counts[1], kEach);
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(ServiceTest, ServiceThatStopsReading) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);
    link->Client()->SetSendTimeout(300);
    const Bytes m = FromService(5, Bytes(60000, 1), 0, 3);
    int sent = 0;
    std::chrono::steady_clock::duration longest{};
    for (; sent < 2000; ++sent) {
        const auto start = std::chrono::steady_clock::now();
        const int ok = link->Send(m.data());
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        if (!ok) break;
    }
    EXPECT_LT(sent, 2000);
    EXPECT_LT(longest, ls::test::Within(300ms));
    // The stream broke off inside a message: the link is given up.
    ASSERT_TRUE(WaitUntil([&] { return d.LastIsClose(); }));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(link->Send(m.data()), 0);
    EXPECT_EQ(link->Disconnect(2000), 1);
}

TEST_F(ServiceTest, ServiceThatNeverAnswers) {
    ScriptedService s;
    TraceLink link("127.0.0.1", s.Port());
    ASSERT_EQ(link.Connect(2000), 1);
    ASSERT_TRUE(s.Accept());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Login("x", 300), Application::kNoReply);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(300ms));

    // The logout gives up at its time-out; the disconnect waits for the
    // receiver and then the dispatch thread, each at most its time-out.
    ScriptedService t;
    Delivered d;
    auto logged = LoggedIn(t, d);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(logged->Logout(300), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(300ms));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(logged->Disconnect(2000), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(2 * 2000ms));
}
