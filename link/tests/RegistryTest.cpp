// The registry's rules within one process: handles, registration, finding,
// message lengths, statuses, blocking sends and their release, wake-up order,
// version conflicts.
#include "LinkFixture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "SignalStorm.h"

using namespace linktest;

namespace {

std::string Bytes(const unsigned char* p, uint32_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST_F(LinkTest, HandlesCarryGenerationAndSlot) {
    EXPECT_EQ(api.Version(), 0x01010100u);
    uint32_t first = Register(), second = Register();
    EXPECT_EQ(first, 0x00010001u);
    EXPECT_EQ(second, 0x00020002u);
    EXPECT_EQ(api.Release(first), 0u);
    uint32_t again = Register();
    EXPECT_EQ(again, 0x00030001u); // slot 0 again, under a new generation

    const uint32_t wrong[] = {0, first, 0x00020000u, 0x00020015u, 0x00010003u, 0xFFFF0002u};
    for (uint32_t h : wrong) {
        SCOPED_TRACE(h);
        uint32_t length = 16;
        unsigned char buf[16];
        EXPECT_EQ(api.Chk(h), 0xE002u);
        EXPECT_EQ(api.Release(h), 0xE002u);
        EXPECT_EQ(api.Get(h, nullptr, buf, &length), 0xE002u);
        EXPECT_EQ(api.Send(h, second, "x", 1), 0xE002u);
        EXPECT_EQ(api.Send(second, h, "x", 1), 0xE002u);
        EXPECT_EQ(api.SetFlags(h, 3), 0xE002u);
    }
    EXPECT_EQ(api.Chk(again), 0u);
    EXPECT_EQ(api.Chk(second), 0u);
}

TEST_F(LinkTest, RegistrationAndFinding) {
    uint32_t h = 77;
    EXPECT_EQ(api.Register(&h, 0, "", 0), 0xE005u);
    EXPECT_EQ(h, 0u);
    h = 77;
    EXPECT_EQ(api.Register(&h, 0, nullptr, 0), 0xE005u);
    EXPECT_EQ(h, 0u);

    uint32_t service = Register(200, "ABCDEFGHIJKLMNOPQRSTUVWXY", 42); // 25 characters
    h = 77;
    EXPECT_EQ(api.Register(&h, 200, "second", 0), 0xE004u);
    EXPECT_EQ(h, 0u);
    Register(0, "plain one");
    Register(0, "plain two"); // service id 0 never conflicts

    uint32_t found = 0, value = 0;
    char name[20];
    std::memset(name, 'z', sizeof name);
    EXPECT_EQ(api.Find(200, &found, name, &value), 0u);
    EXPECT_EQ(found, service);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(api.Find(200, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(api.Find(0, &found, name, &value), 0xE003u);
    EXPECT_EQ(api.Find(201, &found, name, &value), 0xE003u);

    // Live links with service ids 0, 200, 0, 0: only 200 counts.
    EXPECT_EQ(api.ServiceAt(1), 200u);
    EXPECT_EQ(api.ServiceAt(2), 0u);
    EXPECT_EQ(api.ServiceAt(0), 0u);

    // Fill the 20 slots; the 21st finds none.
    std::vector<uint32_t> more;
    for (int i = 3; i < 20; ++i) more.push_back(Register());
    h = 77;
    EXPECT_EQ(api.Register(&h, 0, "one too many", 0), 0xE001u);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(api.Release(more[6]), 0u); // slot 9
    EXPECT_EQ(SlotOf(Register()), 9);
}

TEST_F(LinkTest, MessageLengths) {
    uint32_t a = Register(), b = Register();
    std::vector<unsigned char> big(2009);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(api.Send(a, b, big.data(), 2009), 0xE006u);
    EXPECT_EQ(api.Send(a, b, big.data(), 2008), 0u);

    unsigned char buf[2008];
    uint32_t sender = 0, length = 2007;
    EXPECT_EQ(api.Get(b, &sender, buf, &length), 0xE006u);
    EXPECT_EQ(length, 2008u); // the length needed; the message stays
    length = sizeof buf;
    EXPECT_EQ(api.Get(b, &sender, buf, &length), 0u);
    EXPECT_EQ(length, 2008u);
    EXPECT_EQ(sender, a);
    EXPECT_EQ(Bytes(buf, 2008), Bytes(big.data(), 2008));

    // An empty message is a message: it is delivered, not lost, and it holds
    // the mailbox like any other.
    EXPECT_EQ(api.Send(a, b, nullptr, 0), 0u);
    std::thread second([&] { EXPECT_EQ(api.Send(a, b, "after", 5), 0u); });
    ASSERT_TRUE(WaitPending(SlotOf(a), b));
    length = sizeof buf;
    EXPECT_EQ(api.Get(b, &sender, buf, &length), 0u);
    EXPECT_EQ(length, 0u);
    second.join();
    length = sizeof buf;
    EXPECT_EQ(api.Get(b, &sender, buf, &length), 0u);
    EXPECT_EQ(Bytes(buf, length), "after");
}

TEST_F(LinkTest, StatusesAreReturnedOnceBeforeMessages) {
    uint32_t reader = Register();
    EXPECT_EQ(api.SetFlags(reader, 3), 0u);
    uint32_t other = Register();
    EXPECT_EQ(api.Send(other, reader, "m1", 2), 0u);
    unsigned char buf[64];
    uint32_t length = sizeof buf;
    EXPECT_EQ(api.Get(reader, nullptr, buf, &length), 0xE012u);
    length = sizeof buf;
    EXPECT_EQ(api.Get(reader, nullptr, buf, &length), 0u);
    EXPECT_EQ(Bytes(buf, length), "m1");

    EXPECT_EQ(api.Release(other), 0u);
    uint32_t third = 0;
    std::thread later([&] {
        // Registered while the reader may already wait: the note must wake it.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(api.SetFlags(reader, 0), 0u);
        third = Register();
        EXPECT_EQ(api.Send(third, reader, "m2", 2), 0u);
    });
    length = sizeof buf;
    EXPECT_EQ(api.Get(reader, nullptr, buf, &length), 0xE011u);
    later.join();
    length = sizeof buf;
    EXPECT_EQ(api.Get(reader, nullptr, buf, &length), 0u);
    EXPECT_EQ(Bytes(buf, length), "m2");
}

TEST_F(LinkTest, SenderBlocksUntilTheMessageIsTaken) {
    uint32_t a = Register(), b = Register();
    EXPECT_EQ(api.Send(a, b, "one", 3), 0u);
    std::atomic<bool> done{false};
    std::thread blocked([&] {
        EXPECT_EQ(api.Send(a, b, "two", 3), 0u);
        done = true;
    });
    ASSERT_TRUE(WaitPending(SlotOf(a), b));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(done);
    EXPECT_EQ(api.Send(a, b, "three", 5), 0xE00Au); // one send at a time per link

    unsigned char buf[16];
    uint32_t length = sizeof buf;
    EXPECT_EQ(api.Get(b, nullptr, buf, &length), 0u);
    EXPECT_EQ(Bytes(buf, length), "one");
    blocked.join();
    length = sizeof buf;
    EXPECT_EQ(api.Get(b, nullptr, buf, &length), 0u);
    EXPECT_EQ(Bytes(buf, length), "two");
    EXPECT_EQ(api.Send(a, b, "three", 5), 0u); // works again after the first returned
}

TEST_F(LinkTest, ReleaseFreesWhoeverWaits) {
    struct Case {
        const char* what;
        bool waitInGet;     // else a send waits on a full mailbox
        bool releaseTarget; // else the waiter's own link goes
        uint32_t expected;
    };
    const Case cases[] = {
        {"sender, target released", false, true, 0xE00B},
        {"sender, own link released", false, false, 0xE007},
        {"reader, own link released", true, false, 0xE007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t own = Register(), target = Register();
        std::atomic<uint32_t> result{0};
        std::thread waiter;
        ASSERT_NO_FATAL_FAILURE(StartWaiter(waiter, c.waitInGet, own, target, result));
        {
            // Signals that break into the wait all the while do not end it;
            // the release does, at once.
            ls::test::SignalStorm storm(waiter.native_handle());
            std::this_thread::sleep_for(100ms);
            EXPECT_TRUE(ReaderWaits(SlotOf(own)) || PendingTarget(SlotOf(own)) == target) << "still waiting";
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(api.Release(c.releaseTarget ? target : own), 0u);
            EXPECT_TRUE(Eventually([&] { return result != 0; }));
            EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake);
        }
        waiter.join();
        EXPECT_EQ(result.load(), c.expected);
        api.Release(c.releaseTarget ? own : target);
    }
}

// The lines of this process's memory map that show an object of the test's
// prefix.
std::vector<std::string> MappedObjects(const std::string& prefix) {
    std::vector<std::string> lines;
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, maps))
            if (std::strstr(line, ("/" + prefix + ".").c_str())) lines.push_back(line);
        std::fclose(maps);
    }
    return lines;
}

// A wait whose lock can no longer be taken (a holder died and the next one
// left it unrecoverable) ends with LERR_OBJECT, and gives back what it held
// of its link: once the library is unloaded, nothing of the links stays
// mapped. (With the lock unusable nobody removes the objects; the test does.)
TEST_F(LinkTest, AWaitThatLosesTheLockLeavesNothingMapped) {
    for (const bool waitInGet : {true, false}) {
        SCOPED_TRACE(waitInGet ? "reader" : "sender");
        if (!api.lib) {
            ASSERT_TRUE(api.Load()) << ::dlerror();
        }
        const uint32_t own = Register(), target = Register();
        std::atomic<uint32_t> result{0};
        std::thread waiter;
        ASSERT_NO_FATAL_FAILURE(StartWaiter(waiter, waitInGet, own, target, result));
        ls::platform::SharedMemory lock;
        ASSERT_TRUE(lock.OpenExisting(names, "QDL/IPC_DEMON/SEM/CRITSEC", sizeof(ls::link::LockBlock)));
        pthread_mutex_t* mutex = &static_cast<ls::link::LockBlock*>(lock.Data())->mutex.mutex;
        // A process dies holding the lock; the next to take it (this thread,
        // unless the waiter came first and repaired it) lets it go without
        // repair, which leaves it unusable.
        bool broken = false;
        for (int attempt = 0; attempt < 20 && !broken; ++attempt) {
            const pid_t holder = Child(
                [&] {
                    ::pthread_mutex_lock(mutex);
                    return 0;
                },
                true);
            ASSERT_EQ(WaitChild(holder), 0);
            broken = ::pthread_mutex_lock(mutex) == EOWNERDEAD;
            ::pthread_mutex_unlock(mutex);
        }
        ASSERT_TRUE(broken);
        EXPECT_EQ(::pthread_mutex_lock(mutex), ENOTRECOVERABLE);
        EXPECT_TRUE(Eventually([&] { return result != 0; }));
        waiter.join();
        EXPECT_EQ(result.load(), 0xE009u);
        lock.Close();
        regset.Close();
        api.Unload();
        EXPECT_EQ(Joined(MappedObjects(prefix)), "");
        for (auto& n : ObjectsWithPrefix(names)) ::unlink((std::string(names.Directory()) + "/" + n).c_str());
    }
}

TEST_F(LinkTest, WaitingSendersAreWokenInTurn) {
    uint32_t target = Register(), first = Register();
    uint32_t senders[3] = {Register(), Register(), Register()};
    ASSERT_EQ(api.Send(first, target, "0", 1), 0u);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int k = 0; k < 3; ++k)
        threads.emplace_back([&, k] {
            char c = char('1' + k);
            while (!stop) api.Send(senders[k], target, &c, 1);
        });
    std::string order;
    for (int n = 0; n < 7; ++n) {
        // The woken sender has placed its message and every sender waits again.
        ASSERT_TRUE(Eventually([&] {
            bool all = MailboxFull(SlotOf(target));
            for (uint32_t s : senders) all = all && PendingTarget(SlotOf(s)) == target;
            return all;
        }));
        unsigned char buf[4];
        uint32_t length = sizeof buf;
        ASSERT_EQ(api.Get(target, nullptr, buf, &length), 0u);
        order += char(buf[0]);
    }
    stop = true;
    for (uint32_t s : senders) api.Release(s);
    for (auto& t : threads) t.join();
    // Each message taken wakes the next waiting sender after the last one woken.
    EXPECT_EQ(order, "0123123");
}

} // namespace

namespace {

TEST_F(LinkTest, ObjectsOthersCouldOpenAreNotUsed) {
    // A slot event planted under our name with access for everyone: the
    // registration is undone instead of using it.
    char path[256];
    ASSERT_TRUE(names.PathName("QDL/IPC_DEMON/SEM/R/000", path, sizeof path));
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    ASSERT_EQ(::ftruncate(fd, 8), 0);
    ::close(fd);
    uint32_t h = 77;
    EXPECT_EQ(api.Register(&h, 200, "svc", 0), 0xE009u);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(api.Find(200, nullptr, nullptr, nullptr), 0xE003u);
    ::unlink(path);                        // the undo may have removed it already
    EXPECT_EQ(Register(200), 0x00010001u); // nothing of the failed attempt is left
}

} // namespace
