#pragma once
// What the client tests share: the callback that collects what the client
// delivers, a TCP service whose every byte the test writes, the link library
// under a prefix of the test's own, and a watchdog against hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LinkProtocol.h"
#include "MaintRecords.h"
#include "QipcLibrary.h"
#include "Records.h"
#include "TcpSocket.h"
#include "TraceLink.h"
#include "TracePeer.h"
#include "Waits.h"

namespace svctest {

using namespace std::chrono_literals;
using ls::test::Bytes;
using ls::test::PeerFault;
using ls::test::PeerOptions;
using ls::test::TracePeer;

// Polls `done` every few milliseconds until it holds or `limit` passed.
template <class Pred> bool WaitUntil(Pred done, std::chrono::milliseconds limit = ls::test::kEventLimit) {
    return ls::test::PollUntil(done, limit);
}

// Collects every message the client hands to its callback.
class Delivered {
public:
    static int Callback(const uint8_t* message, size_t length, uintptr_t value) {
        reinterpret_cast<Delivered*>(value)->Add(message, length);
        return 1;
    }
    uintptr_t Value() { return reinterpret_cast<uintptr_t>(this); }

    void Add(const uint8_t* message, size_t length) {
        std::lock_guard<std::mutex> g(lock_);
        messages_.emplace_back(message, message + length);
        changed_.notify_all();
    }
    std::vector<Bytes> All() {
        std::lock_guard<std::mutex> g(lock_);
        return messages_;
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock_);
        return messages_.size();
    }
    bool WaitCount(size_t n, std::chrono::milliseconds limit = ls::test::kEventLimit) {
        std::unique_lock<std::mutex> lk(lock_);
        return changed_.wait_for(lk, limit, [&] { return messages_.size() >= n; });
    }
    // The link-lost or closed notice: a close (code 3) from the service.
    bool LastIsClose() {
        std::lock_guard<std::mutex> g(lock_);
        if (messages_.empty()) return false;
        const Bytes& m = messages_.back();
        return m.size() == 16 && m[4] == 1 && m[5] == 0 && m[12] == 3 && m[13] == 0 && m[14] == 0 && m[15] == 0;
    }
    // The records of the data messages, in their order.
    std::vector<Bytes> Records() {
        std::vector<Bytes> r;
        for (const Bytes& m : All())
            if (m.size() >= 14 && (m[4] | m[5] << 8) > 1) r.emplace_back(m.begin() + 12, m.end());
        return r;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Bytes> messages_;
};

inline Bytes Words(std::initializer_list<uint32_t> words32, const Bytes& rest = {}) {
    Bytes b;
    for (uint32_t w : words32) ls::test::PutU32(b, w);
    ls::test::PutBytes(b, rest);
    return b;
}

// A message from `source` (the service: 1) with its header lengths filled in.
inline Bytes FromService(uint16_t destination, const Bytes& body, uint16_t sequence = 7, uint16_t source = 1) {
    Bytes m;
    ls::test::PutU16(m, uint16_t(12 + body.size()));
    ls::test::PutU16(m, 12);
    ls::test::PutU16(m, source);
    ls::test::PutU16(m, destination);
    ls::test::PutU16(m, 0);
    ls::test::PutU16(m, sequence);
    ls::test::PutBytes(m, body);
    return m;
}

inline uint16_t U16(const Bytes& b, size_t at) { return at + 1 < b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0; }
inline uint32_t U32(const Bytes& b, size_t at) { return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16; }

// A test that hangs is ended by its watchdog instead of blocking the run.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ls::test::ArmWatchdog(); }
    void TearDown() override { ls::test::DisarmWatchdog(); }
};

// A TCP trace service whose every byte the test writes.
class ScriptedService {
public:
    ScriptedService() { EXPECT_TRUE(listener.Listen("127.0.0.1", 0)); }
    uint16_t Port() const { return listener.LocalPort(); }
    bool Accept() {
        conn = listener.Accept(5000);
        return conn.IsOpen();
    }
    // One message as the client framed it; empty when the connection ended.
    Bytes Read() {
        Bytes m(12);
        if (!conn.ReceiveExact(m.data(), 12)) return {};
        m.resize(std::max<size_t>(12, U16(m, 0)));
        if (!conn.ReceiveExact(m.data() + 12, m.size() - 12)) return {};
        return m;
    }
    bool Write(const Bytes& b) {
        return conn.SendAll(b.data(), b.size(), 5000) == ls::platform::TcpSocket::SendResult::kSent;
    }
    void Close() {
        conn.Shutdown();
        conn.Close();
    }

    ls::platform::TcpSocket listener;
    ls::platform::TcpSocket conn;
};

// A TCP link connected to the scripted service and logged in with link id 3.
inline std::unique_ptr<ls::service::TraceLink> LoggedIn(ScriptedService& s, Delivered& d,
                                                        uint32_t sessionValue = 0x5EED0001) {
    auto link = std::make_unique<ls::service::TraceLink>("127.0.0.1", s.Port());
    link->SetCallback(&Delivered::Callback, d.Value());
    EXPECT_EQ(link->Connect(2000), 1);
    EXPECT_TRUE(s.Accept());
    auto login = std::async(std::launch::async, [&] { return link->Login("ZOLM_Application", 5000); });
    EXPECT_EQ(U32(s.Read(), 12), ls::service::LINK_LOGIN);
    s.Write(FromService(3, Words({ls::service::LINK_ACCEPTED | ls::service::LINK_LOGIN, sessionValue})));
    EXPECT_EQ(login.get(), 0);
    return link;
}

// The link library loaded under a prefix of the test's own; the test fails
// when a link is still registered at its end.
class LinkLibraryTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_TRUE(lib.Load(LS_QIPCLINK_PATH, ls::test::UniqueIpcPrefix("lsvc")));
    }
    void TearDown() override {
        EXPECT_EQ(FreeSlots(), 20) << "links left registered";
        lib.Unload();
        ServiceTest::TearDown();
    }
    // Slots free in the registry, counted by registering into all of them.
    int FreeSlots() {
        std::vector<uint32_t> probes;
        for (uint32_t h = 0; probes.size() < 64 && Calls().Register(&h, 0, "probe", 0) == 0;) probes.push_back(h);
        for (uint32_t h : probes) Calls().Release(h);
        return int(probes.size());
    }
    const ls::service::QipcCalls& Calls() const { return lib.Calls(); }

    ls::test::QipcLibrary lib;
};

// The two roads to a trace service, for tests run over both.
enum class Road { kTcp, kLink };

inline std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param == Road::kTcp ? "Tcp" : "Link";
}

// The peer on the road: on TCP, or registered through `calls`.
inline std::unique_ptr<TracePeer> StartPeer(Road road, const ls::service::QipcCalls& calls,
                                            const PeerOptions& options) {
    return road == Road::kTcp ? TracePeer::ListenTcp(options) : TracePeer::RegisterLink(calls, options);
}

// The start requests a recording sends, as far as the peer needs them to
// begin its records: the trace mask and, last, the retrieve-states request.
inline void SendStartRequests(ls::service::TraceLink& link, uint16_t destination) {
    const Bytes authent = ls::test::AuthentRequest(0x438F, 128, "monitor", 0x50000, "", 1);
    Bytes fixed;
    ls::test::PutU16(fixed, 4);
    ls::test::PutU32(fixed, 57);
    const Bytes retrieve = ls::test::MaintRecord(0x000A, fixed, {}, 2);
    link.SendRecord(destination, uint16_t(authent.size()), authent.data());
    link.SendRecord(destination, uint16_t(retrieve.size()), retrieve.data());
}

} // namespace svctest
