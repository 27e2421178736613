// The timed waits of the platform under a storm of signals: each ends at its
// deadline, neither before it nor long after, and each cancel still ends its
// wait at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "IpcSync.h"
#include "NamedLock.h"
#include "SignalStorm.h"
#include "TcpSocket.h"
#include "TempFiles.h"
#include "Waits.h"

using namespace std::chrono_literals;
using namespace ls::platform;
using ls::test::UnderSignals;

namespace {

constexpr unsigned kLimitMs = 600;
// The same limit as a duration, for comparing with measured times; the calls under test take the
// plain number.
constexpr std::chrono::milliseconds kLimit{kLimitMs};

// A TCP listener whose queue is full: a further connect gets no answer.
struct FullListener {
    // Both sockets must stay open as long as the queue has to be full: the filler is never
    // accepted and so keeps its place.
    TcpSocket listener, filler;
    bool Open() {
        return listener.Listen("127.0.0.1", 0, 0) && filler.Connect("127.0.0.1", listener.LocalPort(), 5000);
    }
};

// A local socket at the path of a front request that nobody answers: it
// listens and never accepts; with `backlog` 0 and one connection waiting
// its queue is full.
struct SilentFrontListener {
    // -1 stands for no descriptor, so Close can run after an Open that failed half-way.
    int fd = -1, filler = -1;
    bool Open(const std::string& path, bool full) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // A path as long as sun_path is refused too, since one byte must remain for the ending
        // zero, which the zeroed structure supplies.
        if (path.size() >= sizeof a.sun_path) return false;
        path.copy(a.sun_path, path.size());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, full ? 0 : 4) != 0)
            return false;
        if (!full) return true;
        filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // This connect returns without an accept because the queue is still empty; it then holds
        // the one place, and the next caller has to wait.
        return filler >= 0 && ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        if (filler >= 0) ::close(filler);
        // Resetting both keeps the destructor from closing the same numbers again after an
        // explicit Close, when they may already belong to other descriptors.
        fd = filler = -1;
    }
    ~SilentFrontListener() { Close(); }
};

} // namespace

// Every row's wait returns true only for the outcome its time-out should give, so a wait that ends
// on time but for another reason still fails. The sleep has no outcome to tell and is judged by
// its duration alone.
TEST(WaitsUnderSignals, EachEndsAtItsDeadline) {
    ls::test::TempDir dir;
    FullListener full;
    ASSERT_TRUE(full.Open());
    TcpSocket idle, reader, writer;
    ASSERT_TRUE(idle.Listen("127.0.0.1", 0));
    ASSERT_TRUE(reader.Listen("127.0.0.1", 0));
    ASSERT_TRUE(writer.Connect("127.0.0.1", reader.LocalPort(), 5000));
    // The accepted end is kept open but never read, so the writer meets full buffers and not a
    // closed connection.
    TcpSocket notReading = reader.Accept(5000);
    ASSERT_TRUE(notReading.IsOpen());
    SilentFrontListener silent, queueFull;
    ASSERT_TRUE(silent.Open(dir.File("silent.sock"), false));
    ASSERT_TRUE(queueFull.Open(dir.File("full.sock"), true));
    SharedEvent event{};
    // 32 MiB is meant to exceed what the socket buffers take in, so that the send has to wait for
    // room.
    const std::vector<uint8_t> big(32 << 20, 0x5A);

    struct Case {
        const char* name;
        std::function<bool()> wait; // true: the outcome its time-out gives
        // Handed to UnderSignals along with the wait. The one row that sets it closes queueFull,
        // so rows needing that full queue must stand before it.
        std::function<void()> release = nullptr;
        bool storm = true;
    } cases[] = {
        {"a TCP connect that gets no answer",
         [&] {
             TcpSocket s;
             // Cleared first, so that an ETIMEDOUT left by an earlier call cannot pass for this
             // one's.
             errno = 0;
             return !s.Connect("127.0.0.1", full.listener.LocalPort(), kLimitMs) && errno == ETIMEDOUT;
         }},
        {"an accept nobody connects to", [&] { return !idle.Accept(int(kLimitMs)).IsOpen(); }},
        {"a send nobody reads",
         [&] { return writer.SendAll(big.data(), big.size(), kLimitMs) == TcpSocket::SendResult::kTimedOut; }},
        {"a front request nobody answers", [&] { return !RequestFront(dir.Path(), "silent", kLimitMs); }},
        {"a front request whose listener's queue is full", [&] { return !RequestFront(dir.Path(), "full", kLimitMs); }},
        {"the same without signals", [&] { return !RequestFront(dir.Path(), "full", kLimitMs); },
         [&] { queueFull.Close(); }, false},
        {"a shared event nobody sets", [&] { return event.Wait(int(kLimitMs)) == WaitResult::TimedOut; }},
        {"a sleep",
         [&] {
             SleepMs(kLimitMs);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool outcome = false;
        const ls::test::StormedWait w =
            UnderSignals([&] { outcome = c.wait(); }, ls::test::Within(kLimit), c.release, c.storm);
        EXPECT_TRUE(w.ended) << "still waiting " << ls::test::Within(kLimit).count() << " ms after the start";
        EXPECT_TRUE(outcome);
        // One millisecond of slack for rounding: with the limit of 600 ms, 599 passes and 598
        // fails.
        EXPECT_GE(w.took, kLimit - 1ms) << "ended early";
        if (c.storm) {
            EXPECT_GT(w.signals, 0u) << "no signal came";
        }
    }
}

// A raise ends a connect and a send that wait, a set ends an event's wait,
// as soon as it comes, while the signals keep breaking in.
TEST(WaitsUnderSignals, ACancelStillEndsTheWaitAtOnce) {
    // Far longer than the delay before the cancel, so a wait that misses its cancel shows up as
    // late or with the wrong outcome.
    constexpr unsigned kLong = unsigned(ls::test::kEventLimit.count());
    constexpr auto kCancelAfter = 200ms;
    FullListener full;
    ASSERT_TRUE(full.Open());
    TcpSocket reader, writer;
    ASSERT_TRUE(reader.Listen("127.0.0.1", 0));
    ASSERT_TRUE(writer.Connect("127.0.0.1", reader.LocalPort(), 5000));
    TcpSocket notReading = reader.Accept(5000);
    ASSERT_TRUE(notReading.IsOpen());
    const std::vector<uint8_t> big(32 << 20, 0x5A);

    // Each socket has its own cancel because a raised one stays raised: shared, the connect's
    // raise would make the later send fail before its own cancel came.
    SocketCancel connectCancel, sendCancel;
    SharedEvent event{};
    TcpSocket connecting;
    connecting.SetCancel(&connectCancel);
    writer.SetCancel(&sendCancel);
    struct Case {
        const char* name;
        std::function<bool()> wait; // true: the outcome of the cancel
        std::function<void()> cancel;
    } cases[] = {
        {"a TCP connect",
         [&] {
             errno = 0;
             return !connecting.Connect("127.0.0.1", full.listener.LocalPort(), kLong) && errno == ECANCELED;
         },
         [&] { connectCancel.Raise(); }},
        {"a send", [&] { return writer.SendAll(big.data(), big.size(), kLong) == TcpSocket::SendResult::kFailed; },
         [&] { sendCancel.Raise(); }},
        {"a shared event's wait", [&] { return event.Wait(int(kLong)) == WaitResult::Signalled; },
         [&] { event.Set(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool outcome = false;
        // Atomic because the waiting side and the canceller thread both use them.
        std::atomic<bool> ended{false}, endedFirst{false};
        std::thread canceller([&] {
            std::this_thread::sleep_for(kCancelAfter);
            // Read before the cancel is made; afterwards, a wait that ended promptly because of it
            // would look like one that had ended too early.
            endedFirst = ended.load();
            c.cancel();
        });
        const ls::test::StormedWait w = UnderSignals(
            [&] {
                outcome = c.wait();
                ended = true;
            },
            ls::test::kEventLimit);
        // Joined before the ASSERT, which leaves the test on failure: destroying a thread that is
        // still joinable ends the whole program. After the join endedFirst is also final.
        canceller.join();
        ASSERT_TRUE(w.ended);
        EXPECT_FALSE(endedFirst) << "ended before the cancel";
        EXPECT_TRUE(outcome);
        // The canceller starts just before the wait, so its 200 ms count towards the time taken,
        // and kLateWake is the allowance for waking up.
        EXPECT_LT(w.took, kCancelAfter + ls::test::kLateWake);
        EXPECT_GT(w.signals, 0u);
    }
}
