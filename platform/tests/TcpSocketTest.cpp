// TCP sockets: the outcome of a connect and the mode it leaves, exact
// reads, a blocked read woken by Shutdown, sends completed or timed out.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <vector>

#include "TcpSocket.h"
#include "Waits.h"

using ls::platform::TcpSocket;
using namespace std::chrono_literals;

namespace {

struct Pair {
    TcpSocket listener, client, server;
    bool Open() {
        if (!listener.Listen("127.0.0.1", 0) || !client.Connect("127.0.0.1", listener.LocalPort(), 2000)) return false;
        server = listener.Accept(2000);
        return server.IsOpen();
    }
};

} // namespace

TEST(TcpSocket, ConnectOutcomes) {
    TcpSocket s;
    EXPECT_FALSE(s.Connect("not an address", 1, 500));
    EXPECT_FALSE(s.Connect(nullptr, 1, 500));
    TcpSocket gone;
    ASSERT_TRUE(gone.Listen("127.0.0.1", 0));
    const uint16_t port = gone.LocalPort();
    gone.Close();
    EXPECT_FALSE(s.Connect("127.0.0.1", port, 2000)); // refused: writable, but failed
    EXPECT_FALSE(s.IsOpen());

    Pair p;
    ASSERT_TRUE(p.Open());
    // The connect ran non-blocking; the socket it leaves blocks.
    EXPECT_EQ(::fcntl(p.client.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(TcpSocket, ExactReadsAndShutdown) {
    Pair p;
    ASSERT_TRUE(p.Open());
    uint8_t in[6] = {};
    std::thread writer([&] {
        p.server.SendAll("abc", 3, 1000);
        std::this_thread::sleep_for(50ms);
        p.server.SendAll("def", 3, 1000);
    });
    EXPECT_TRUE(p.client.ReceiveExact(in, 6));
    writer.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(in), 6), "abcdef");

    // The peer ends half-way through: the read fails.
    p.server.SendAll("gh", 2, 1000);
    p.server.Shutdown();
    EXPECT_FALSE(p.client.ReceiveExact(in, 4));

    // A read blocked in one thread returns when another shuts the socket.
    Pair q;
    ASSERT_TRUE(q.Open());
    auto start = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        q.client.Shutdown();
    });
    EXPECT_FALSE(q.client.ReceiveExact(in, 1));
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(100ms));
}

TEST(TcpSocket, SendsCompleteOrTimeOut) {
    Pair p;
    ASSERT_TRUE(p.Open());
    // Nobody reads: the buffers fill and the send stops at its deadline,
    // telling how far it got.
    std::vector<uint8_t> big(32 << 20, 0x5A);
    size_t sent = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(p.client.SendAll(big.data(), big.size(), 200, &sent), TcpSocket::SendResult::kTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::Within(200ms));
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, big.size());

    // With a reader the same send completes, every byte in its place.
    Pair q;
    ASSERT_TRUE(q.Open());
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    std::vector<uint8_t> got(big.size());
    std::thread reader([&] { EXPECT_TRUE(q.server.ReceiveExact(got.data(), got.size())); });
    EXPECT_EQ(q.client.SendAll(big.data(), big.size(), 10000, &sent), TcpSocket::SendResult::kSent);
    reader.join();
    EXPECT_EQ(sent, big.size());
    EXPECT_EQ(got, big);
}

// A raised cancel ends a send that waits for room and a connect that waits
// for its answer, long before their own time limits, and those that come
// after it fail at once.
TEST(TcpSocket, ACancelEndsTheWaitsOfSendAndConnect) {
    constexpr unsigned kLong = unsigned(ls::test::kEventLimit.count());
    {
        SCOPED_TRACE("a send nobody reads");
        ls::platform::SocketCancel cancel;
        Pair p;
        ASSERT_TRUE(p.Open());
        p.client.SetCancel(&cancel);
        std::vector<uint8_t> big(32 << 20, 0x5A);
        size_t sent = 0;
        auto send =
            std::async(std::launch::async, [&] { return p.client.SendAll(big.data(), big.size(), kLong, &sent); });
        EXPECT_EQ(send.wait_for(100ms), std::future_status::timeout) << "the send does not wait";
        cancel.Raise();
        ASSERT_EQ(send.wait_for(ls::test::kLateWake), std::future_status::ready);
        EXPECT_EQ(send.get(), TcpSocket::SendResult::kFailed);
        EXPECT_LT(sent, big.size());
        EXPECT_EQ(p.client.SendAll(big.data(), 1, kLong), TcpSocket::SendResult::kFailed);
        errno = 0;
        EXPECT_FALSE(p.client.Connect("127.0.0.1", p.listener.LocalPort(), kLong));
        EXPECT_EQ(errno, ECANCELED);
    }
    {
        SCOPED_TRACE("a connect whose answer does not come");
        TcpSocket full, filler, client;
        ASSERT_TRUE(full.Listen("127.0.0.1", 0, 0));
        ASSERT_TRUE(filler.Connect("127.0.0.1", full.LocalPort(), 5000)); // takes the queue's one place
        ls::platform::SocketCancel cancel;
        client.SetCancel(&cancel);
        auto connect = std::async(std::launch::async, [&] {
            const bool made = client.Connect("127.0.0.1", full.LocalPort(), kLong);
            return made ? 0 : errno;
        });
        EXPECT_EQ(connect.wait_for(100ms), std::future_status::timeout) << "the connect does not wait";
        cancel.Raise();
        ASSERT_EQ(connect.wait_for(ls::test::kLateWake), std::future_status::ready);
        EXPECT_EQ(connect.get(), ECANCELED);
        EXPECT_FALSE(client.IsOpen());
    }
}
