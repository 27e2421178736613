// Links between real processes: a service in one process and its client in
// another, a process that tries to use a link it does not own, processes that
// die holding links, and a long exchange of messages in both directions.
#include "LinkFixture.h"

using namespace linktest;

namespace {

uint32_t FindService(LinkApi& api, uint16_t service) {
    uint32_t h = 0;
    Eventually([&] { return api.Find(service, &h, nullptr, nullptr) == 0; });
    return h;
}

std::string Receive(LinkApi& api, uint32_t own, uint32_t* sender = nullptr, uint32_t* rc = nullptr) {
    char buf[QIPC_MAILBOX_SIZE];
    uint32_t length = sizeof buf;
    uint32_t r = api.Get(own, sender, buf, &length);
    if (rc) *rc = r;
    return r == 0 ? std::string(buf, length) : "error " + std::to_string(r);
}

TEST_F(LinkTest, ServiceAndClientInTwoProcesses) {
    uint32_t client = Register(0, "QIPC Daemon Link", 1);
    pid_t service = Child([&] {
        uint32_t own = 0;
        if (api.Register(&own, 200, "trace service", 7) != 0) return 1;
        // Once a send of the client waits (its second message), let it wait
        // for a while.
        if (!Eventually([&] { return PendingTarget(SlotOf(client)) == own; })) return 5;
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < 2; ++i) {
            uint32_t from = 0;
            std::string m = Receive(api, own, &from);
            if (from != client) return 2;
            std::string reply = "re:" + m;
            if (api.Send(own, from, reply.data(), uint32_t(reply.size())) != 0) return 3;
        }
        // Release while the client's next send waits on the full mailbox
        // (seen twice, so that a send just placing its message is not taken
        // for one that waits).
        auto waits = [&] { return MailboxFull(SlotOf(own)) && PendingTarget(SlotOf(client)) == own; };
        if (!Eventually([&] { return waits() && (std::this_thread::sleep_for(50ms), waits()); })) return 6;
        return api.Release(own) == 0 ? 0 : 4;
    });

    uint32_t svc = FindService(api, 200);
    ASSERT_NE(svc, 0u);
    uint32_t value = 0;
    char name[20];
    EXPECT_EQ(api.Find(200, nullptr, name, &value), 0u);
    EXPECT_STREQ(name, "trace service");
    EXPECT_EQ(value, 7u);

    // A third process, not the owner, cannot act on the client's link.
    pid_t intruder = Child([&] {
        uint32_t mine = 0;
        if (api.Register(&mine, 0, "intruder", 0) != 0) return 1;
        if (api.Chk(client) != 0) return 2; // the link is there ...
        char buf[16];
        uint32_t length = sizeof buf;
        if (api.Send(client, svc, "forged", 6) != 0xE002) return 3; // ... but not its to use
        if (api.Get(client, nullptr, buf, &length) != 0xE002) return 4;
        if (api.Release(client) != 0xE002) return 5;
        return api.Send(mine, client, "hello", 5) == 0 ? 0 : 6; // sending to it is fine
    });
    EXPECT_EQ(WaitChild(intruder), 0);
    uint32_t from = 0;
    EXPECT_EQ(Receive(api, client, &from), "hello");
    EXPECT_NE(from, svc);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(api.Send(client, svc, "one", 3), 0u);
    EXPECT_EQ(api.Send(client, svc, "two", 3), 0u); // waits until "one" is taken
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(Receive(api, client, &from), "re:one");
    EXPECT_EQ(from, svc);
    EXPECT_EQ(Receive(api, client), "re:two");

    EXPECT_EQ(api.Send(client, svc, "three", 5), 0u);
    EXPECT_EQ(api.Send(client, svc, "four", 4), 0xE00Bu); // the service went meanwhile
    EXPECT_EQ(WaitChild(service), 0);
    EXPECT_EQ(api.Find(200, nullptr, nullptr, nullptr), 0xE003u);
}

TEST_F(LinkTest, LinksOfDeadProcessesAreReclaimed) {
    // A process that ends without unloading the library leaves its slot to
    // the next registration, and a finder does not see it.
    pid_t crashed = Child(
        [&] {
            uint32_t h = 0;
            return api.Register(&h, 200, "crashes", 0) == 0 ? 0 : 1;
        },
        true);
    EXPECT_EQ(WaitChild(crashed), 0);
    EXPECT_EQ(api.ServiceAt(1), 0u);
    EXPECT_EQ(api.Find(200, nullptr, nullptr, nullptr), 0xE003u);
    uint32_t service = Register(200);
    EXPECT_EQ(service, 0x00020001u); // slot 0 again

    // Whoever waits on a process that is killed is set free.
    uint32_t watcher = Register();
    ASSERT_EQ(api.SetFlags(watcher, QIPC_NOTIFY_RELEASE), 0u);
    pid_t victim = Child([&] {
        uint32_t own = 0;
        api.Register(&own, 201, "victim", 0);
        ::pause();
        return 0;
    });
    uint32_t target = FindService(api, 201);
    ASSERT_NE(target, 0u);
    ASSERT_EQ(api.Send(service, target, "fill", 4), 0u);
    uint32_t sendResult = 0;
    std::thread sender([&] { sendResult = api.Send(service, target, "wait", 4); });
    ASSERT_TRUE(WaitPending(SlotOf(service), target));
    ::kill(victim, SIGKILL); // not reaped yet: a zombie counts as dead
    uint32_t readResult = 0;
    Receive(api, watcher, nullptr, &readResult);
    EXPECT_EQ(readResult, 0xE011u);
    sender.join();
    EXPECT_EQ(sendResult, 0xE00Bu);
    EXPECT_EQ(WaitChild(victim), -1);
    EXPECT_EQ(api.Send(service, target, "gone", 4), 0xE002u);
    uint32_t reused = Register(201);
    EXPECT_EQ(SlotOf(reused), SlotOf(target));
}

TEST_F(LinkTest, WokenSenderKeepsItsTurn) {
    // The sender woken for the free mailbox is in a process that is stopped
    // just then: the other waiting sender must not take the mailbox meanwhile,
    // however long it waits.
    uint32_t target = Register();
    pid_t turnHolder = Child([&] {
        uint32_t own = 0;
        if (api.Register(&own, 0, "woken", 0) != 0) return 1;
        if (!Eventually([&] { return MailboxFull(0); })) return 2;
        return api.Send(own, target, "a", 1) == 0 ? 0 : 3;
    });
    ASSERT_TRUE(Eventually([&] { return Slots() && Slots()[1].handle != 0; }));
    uint32_t other = Register();
    ASSERT_EQ(SlotOf(other), 2);
    ASSERT_EQ(api.Send(other, target, "fill", 4), 0u);
    uint32_t otherResult = 1;
    std::thread waiting([&] { otherResult = api.Send(other, target, "b", 1); });
    ASSERT_TRUE(WaitPending(1, target));
    ASSERT_TRUE(WaitPending(2, target));
    ::kill(turnHolder, SIGSTOP);

    EXPECT_EQ(Receive(api, target), "fill"); // wakes slot 1 first
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(MailboxFull(0));
    ::kill(turnHolder, SIGCONT);
    EXPECT_EQ(Receive(api, target), "a");
    EXPECT_EQ(Receive(api, target), "b");
    waiting.join();
    EXPECT_EQ(otherResult, 0u);
    EXPECT_EQ(WaitChild(turnHolder), 0);
}

TEST_F(LinkTest, HandleComingBackAfterTheGenerationWraps) {
    // After 65536 registrations a slot's handle comes round again: a sender
    // that had the earlier link of that handle open must reach the new one.
    uint32_t own = Register(); // slot 0, generation 1
    auto peer = [&](const char* expected) {
        return Child([&, expected] {
            uint32_t h = 0;
            if (api.Register(&h, 0, "peer", 0) != 0 || h != 0x00020002u) return 1;
            std::string got = Receive(api, h);
            api.Release(h);
            return got == expected ? 0 : 2;
        });
    };
    pid_t first = peer("x");
    ASSERT_TRUE(Eventually([&] { return api.Chk(0x00020002u) == 0; }));
    ASSERT_EQ(api.Send(own, 0x00020002u, "x", 1), 0u);
    ASSERT_EQ(WaitChild(first), 0);
    // Generations 3 to 65532 are taken as used up; 65533 to 65535, 0 and 1
    // pass in slot 1 by real registrations, through the wrap.
    ASSERT_NE(Info(), nullptr);
    ASSERT_EQ(Info()->generation, 3);
    Info()->generation = 65533;
    for (uint32_t generation : {65533u, 65534u, 65535u, 0u, 1u}) {
        uint32_t h = 0;
        ASSERT_EQ(api.Register(&h, 0, "turn over", 0), 0u);
        ASSERT_EQ(h, (generation << 16) + 2);
        ASSERT_EQ(api.Release(h), 0u);
    }
    pid_t second = peer("y");
    ASSERT_TRUE(Eventually([&] { return api.Chk(0x00020002u) == 0; }));
    EXPECT_EQ(api.Send(own, 0x00020002u, "y", 1), 0u);
    EXPECT_EQ(WaitChild(second), 0);
}

// Message k has a size and bytes that follow from k alone, so the receiver can
// tell a lost, doubled or reordered message.
struct MessageMaker {
    static uint32_t Size(uint32_t k) {
        uint64_t z = (uint64_t(k) + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) % (QIPC_MAILBOX_SIZE + 1));
    }
    static void Fill(uint32_t k, unsigned char* out, uint32_t n) {
        uint32_t x = k * 2654435761u + 1;
        for (uint32_t i = 0; i < n; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            out[i] = static_cast<unsigned char>(x);
        }
    }
};

// Sends `count` messages to `peer` while a second thread takes `count` from
// `own`; true when every message came in order and intact.
bool Exchange(LinkApi& api, uint32_t own, uint32_t peer, uint32_t count, uint32_t firstOut, uint32_t firstIn) {
    std::atomic<bool> receivedOk{true};
    std::thread reader([&] {
        unsigned char got[QIPC_MAILBOX_SIZE], want[QIPC_MAILBOX_SIZE];
        for (uint32_t k = firstIn; k < firstIn + count; ++k) {
            uint32_t length = sizeof got, from = 0;
            uint32_t n = MessageMaker::Size(k);
            MessageMaker::Fill(k, want, n);
            if (api.Get(own, &from, got, &length) != 0 || from != peer || length != n ||
                std::memcmp(got, want, n) != 0) {
                receivedOk = false;
                return;
            }
        }
    });
    bool sentOk = true;
    unsigned char msg[QIPC_MAILBOX_SIZE];
    for (uint32_t k = firstOut; k < firstOut + count && sentOk; ++k) {
        uint32_t n = MessageMaker::Size(k);
        MessageMaker::Fill(k, msg, n);
        sentOk = api.Send(own, peer, msg, n) == 0;
    }
    reader.join();
    return sentOk && receivedOk;
}

TEST_F(LinkTest, HundredThousandMessagesBetweenTwoProcesses) {
    constexpr uint32_t kEachWay = 50000;
    uint32_t mine = Register(300);
    pid_t peer = Child([&] {
        uint32_t own = 0;
        if (api.Register(&own, 301, "peer", 0) != 0) return 1;
        return Exchange(api, own, FindService(api, 300), kEachWay, kEachWay, 0) ? 0 : 2;
    });
    uint32_t other = FindService(api, 301);
    ASSERT_NE(other, 0u);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Exchange(api, mine, other, kEachWay, 0, kEachWay));
    EXPECT_EQ(WaitChild(peer), 0);
    // The rate is told, not bounded: it is the machine's as much as the link's.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%u messages in %.2f s: %.0f messages/second\n", 2 * kEachWay, seconds, 2 * kEachWay / seconds);
}

} // namespace
