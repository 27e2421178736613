// The client given up while its open waits for a service that does not
// answer: over TCP the connect, the login and the list, over the link the
// login, the list and a send into a mailbox that stays full. Each step
// would wait for its whole time limit; the cancel ends it at once, and what
// comes after it fails at once.
#include <cerrno>
#include <future>

#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

namespace {

// Far beyond what the test waits for the cancel to end a step.
constexpr unsigned kLong = unsigned(ls::test::kEventLimit.count());

// The step still waits; the cancel ends it, failed with `failed`. Then
// nothing of the link waits any more: it is not connected, a login and a
// list fail, the logout sends nothing, the disconnect ends it.
void ExpectCancelEnds(TraceLink& link, std::future<uint32_t>& step, uint32_t failed) {
    EXPECT_EQ(step.wait_for(100ms), std::future_status::timeout) << "the step does not wait";
    link.Cancel();
    ASSERT_EQ(step.wait_for(ls::test::kLateWake), std::future_status::ready) << "the cancel did not end the step";
    EXPECT_EQ(step.get(), failed);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_NE(link.Login("ZOLM_Application", kLong), 0);
    uint8_t list[64];
    EXPECT_EQ(link.QueryList(4, list, sizeof list), 0u);
    EXPECT_EQ(link.Logout(kLong), 0);
    EXPECT_EQ(link.Disconnect(kLong), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake);
}

std::future<uint32_t> Login(TraceLink& link) {
    return std::async(std::launch::async, [&link] { return uint32_t(link.Login("ZOLM_Application", kLong)); });
}

std::future<uint32_t> QueryList(TraceLink& link) {
    link.Client()->SetReplyTimeout(kLong);
    return std::async(std::launch::async, [&link] {
        uint8_t list[256];
        return link.QueryList(4, list, sizeof list);
    });
}

} // namespace

TEST_F(ServiceTest, ACancelEndsEveryWaitOfAnOpenOverTcp) {
    {
        SCOPED_TRACE("the connect, the service's queue of connections full");
        ls::platform::TcpSocket full, filler;
        ASSERT_TRUE(full.Listen("127.0.0.1", 0, 0));
        ASSERT_TRUE(filler.Connect("127.0.0.1", full.LocalPort(), 5000)); // takes the queue's one place
        TraceLink link("127.0.0.1", full.LocalPort());
        auto step = std::async(std::launch::async, [&] { return uint32_t(link.Connect(kLong)); });
        ExpectCancelEnds(link, step, 0);
        EXPECT_EQ(link.ConnectError(), ECANCELED);
    }
    {
        SCOPED_TRACE("the login's answer");
        ScriptedService s;
        TraceLink link("127.0.0.1", s.Port());
        ASSERT_EQ(link.Connect(2000), 1);
        ASSERT_TRUE(s.Accept());
        auto step = Login(link);
        EXPECT_EQ(U32(s.Read(), 12), LINK_LOGIN);
        ExpectCancelEnds(link, step, Application::kNoReply);
        EXPECT_EQ(s.Read(), Bytes{}); // the connection ended, nothing more came
    }
    {
        SCOPED_TRACE("the list's answer");
        ScriptedService s;
        Delivered d;
        auto link = LoggedIn(s, d);
        auto step = QueryList(*link);
        EXPECT_EQ(U32(s.Read(), 12), LINK_LIST);
        ExpectCancelEnds(*link, step, 0);
        EXPECT_EQ(s.Read(), Bytes{}); // no logout
    }
}

TEST_F(LinkLibraryTest, ACancelEndsEveryWaitOfAnOpenOverTheLink) {
    // A service that registers and reads, or reads nothing, as the test says.
    struct Service {
        explicit Service(const QipcCalls& c) : calls(c) {
            EXPECT_EQ(calls.Register(&handle, LinkApplication::kTraceServiceId, "silent service", 0), 0u);
        }
        ~Service() { calls.Release(handle); }
        Bytes Read() {
            Bytes m(QIPC_MAILBOX_SIZE);
            uint32_t sender = 0, length = uint32_t(m.size());
            if (calls.Get(handle, &sender, m.data(), &length) != 0) return {};
            m.resize(length);
            return m;
        }
        const QipcCalls& calls;
        uint32_t handle = 0;
    };
    auto ownLink = [](TraceLink& link) { return dynamic_cast<LinkApplication*>(link.Client())->OwnLink(); };
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "the list's answer" : "the login's answer");
        Service service(Calls());
        TraceLink link(Calls());
        ASSERT_EQ(link.Connect(1000), 1);
        auto login = Login(link);
        EXPECT_EQ(U32(service.Read(), 12), LINK_LOGIN);
        if (!loggedIn) {
            ExpectCancelEnds(link, login, Application::kNoReply);
            continue;
        }
        const Bytes accepted = FromService(3, Words({LINK_ACCEPTED | LINK_LOGIN, 0x5EED0001}));
        ASSERT_EQ(Calls().Send(service.handle, ownLink(link), accepted.data(), uint32_t(accepted.size())), 0u);
        ASSERT_EQ(login.get(), 0u);
        auto step = QueryList(link);
        EXPECT_EQ(U32(service.Read(), 12), LINK_LIST);
        ExpectCancelEnds(link, step, 0);
    }
    {
        SCOPED_TRACE("the login's send, the service's mailbox full");
        Service service(Calls());
        uint32_t other = 0;
        ASSERT_EQ(Calls().Register(&other, 0, "other client", 0), 0u);
        const Bytes first = FromService(200, Words({LINK_ECHO}), 1, 9);
        ASSERT_EQ(Calls().Send(other, service.handle, first.data(), uint32_t(first.size())), 0u);
        TraceLink link(Calls());
        link.Client()->SetSendTimeout(kLong);
        ASSERT_EQ(link.Connect(1000), 1);
        auto step = Login(link);
        ExpectCancelEnds(link, step, Application::kNoReply);
        Calls().Release(other);
    }
}
