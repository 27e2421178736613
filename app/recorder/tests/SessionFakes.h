#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Records.h"
#include "TraceSources.h"
#include "Waits.h"

// Fakes of the trace sources for the session tests: they record what the
// session sends and answer as their script says.
namespace ls::test {

using ls::recorder::CapiDataBlock;
using ls::recorder::CapiReasons;
using ls::recorder::LinkCallbackFn;

// A link message from the trace source `sourceId`: the 12-byte header
// (claiming `claimTotal` bytes where it is given), then the body.
inline Bytes LinkMessage(uint16_t sourceId, const Bytes& body, int claimTotal = -1) {
    Bytes m;
    for (uint16_t v : {uint16_t(claimTotal >= 0 ? claimTotal : int(12 + body.size())), uint16_t(12), sourceId,
                       uint16_t(5), uint16_t(0), uint16_t(42)})
        PutU16(m, v);
    PutBytes(m, body);
    return m;
}

// A door a fake's call waits at until the test opens it; it tells when a
// call has come to it.
class Gate {
public:
    void Pass() {
        std::unique_lock<std::mutex> lk(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lk, [&] { return open_; });
    }
    void Open() {
        std::lock_guard<std::mutex> g(lock_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitForCaller(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lk(lock_);
        return changed_.wait_for(lk, limit, [&] { return waiting_ > 0; });
    }
    // Waits until someone opened the door; false when nobody did in time.
    bool WaitOpen(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lk(lock_);
        return changed_.wait_for(lk, limit, [&] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

// How a fake link answers.
struct LinkScript {
    int connects = 1;
    uint16_t loginResult = 0;
    ls::recorder::TraceLinkSource::LoginEnd loginEnd = ls::recorder::TraceLinkSource::LoginEnd::kUnknown;
    Gate* loginGate = nullptr; // the login waits there; the link's cancel opens it
    std::vector<std::pair<uint16_t, std::string>> list = {{3, "OTHER"}, {7, "ISDN1"}};
    bool connected = true;
    // Logout goes down first and then hands the service's logout reply to
    // the callback, as a late reply of a real service can come.
    bool lateLogoutReply = false;
    // As the real client does: a refused login hands the service's refusal
    // (from source 1) to the callback, the link not up.
    bool refusalToCallback = false;
    // Disconnect takes as long as a link writing a long queue of `queued`
    // records: until ReleaseDisconnect or DropQueued (kEventLimit at most).
    bool slowDisconnect = false;
    uint64_t queued = 0;
};

class FakeLink : public ls::recorder::TraceLinkSource {
public:
    explicit FakeLink(const LinkScript& s)
        : connects(s.connects), loginResult(s.loginResult), loginEnd(s.loginEnd), loginGate(s.loginGate), list(s.list),
          connected(s.connected), lateLogoutReply(s.lateLogoutReply), refusalToCallback(s.refusalToCallback),
          slowDisconnect(s.slowDisconnect), queued(s.queued) {}
    void SetCallback(LinkCallbackFn cb, uintptr_t v) override {
        callback = cb;
        value = v;
    }
    int Connect(unsigned) override { return connects; }
    int ConnectError() override { return connectError; }
    uint16_t Login(const char* name, unsigned) override {
        loginName = name ? name : "";
        if (loginGate) loginGate->Pass();
        if (loginResult && refusalToCallback) Refuse(loginResult);
        return loginResult;
    }
    LoginEnd LastLoginEnd() override { return loginEnd; }
    uint32_t QueryList(uint16_t kind, uint8_t* buffer, uint32_t size) override {
        listKind = kind;
        uint32_t at = 0;
        for (const auto& [id, name] : list) {
            if (at + 5 + name.size() > size) break;
            buffer[at] = uint8_t(id);
            buffer[at + 1] = uint8_t(id >> 8);
            std::memcpy(buffer + at + 4, name.c_str(), name.size() + 1);
            at += uint32_t(name.size() + 5);
        }
        return at ? at + 2 : 0;
    }
    int Logout(unsigned) override {
        ++logouts;
        if (lateLogoutReply && callback) {
            connected = false;
            // A link header (16 bytes, header 12, from the service: source 1) and its body.
            const uint8_t reply[16] = {16, 0, 12, 0, 1, 0, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0};
            callback(reply, sizeof reply, value);
        }
        return 1;
    }
    int Disconnect(unsigned) override {
        ++disconnects;
        if (!slowDisconnect) return 1;
        std::unique_lock<std::mutex> lk(lock);
        inDisconnect = true;
        written.wait_for(lk, kEventLimit, [&] { return released; });
        inDisconnect = false;
        return 1;
    }
    uint64_t QueuedMessages() override {
        std::lock_guard<std::mutex> g(lock);
        return released ? 0 : queued;
    }
    void DropQueued() override {
        std::lock_guard<std::mutex> g(lock);
        if (!released) dropped = queued;
        released = true;
        written.notify_all();
    }
    uint64_t DroppedMessages() override {
        std::lock_guard<std::mutex> g(lock);
        return dropped;
    }
    // As the real link's cancel ends its waits: a login at the gate returns.
    void Cancel() override {
        if (loginGate) loginGate->Open();
    }
    // The queue is written: a slow disconnect returns.
    void ReleaseDisconnect() {
        std::lock_guard<std::mutex> g(lock);
        released = true;
        written.notify_all();
    }
    bool InDisconnect() {
        std::lock_guard<std::mutex> g(lock);
        return inDisconnect;
    }
    bool IsConnected() override { return connected; }
    int SendRecord(uint16_t destination, uint16_t length, const uint8_t* record) override {
        std::lock_guard<std::mutex> g(lock);
        destinations.push_back(destination);
        sent.emplace_back(record, record + length);
        return 1;
    }
    uint16_t Echo(unsigned timeoutMs, uint16_t length, uint8_t* buffer) override {
        echoes.emplace_back(timeoutMs, Bytes(buffer, buffer + length));
        return echoResult;
    }
    std::vector<Bytes> Sent() {
        std::lock_guard<std::mutex> g(lock);
        return sent;
    }

    // A record from the trace source `source`, as the client's dispatch
    // thread hands a link message to the callback.
    void Deliver(uint16_t source, const Bytes& record) {
        const Bytes m = LinkMessage(source, record);
        if (callback) callback(m.data(), m.size(), value);
    }

    // The service's refusal of the login (code 0x40000001 and the status).
    void Refuse(uint16_t status) {
        connected = false;
        Bytes m;
        for (uint16_t v : {uint16_t(18), uint16_t(12), uint16_t(1), uint16_t(0), uint16_t(0), uint16_t(42), uint16_t(1),
                           uint16_t(0x4000), status})
            PutU16(m, v);
        if (callback) callback(m.data(), m.size(), value);
    }

    int connects;
    int connectError = 111; // ECONNREFUSED
    uint16_t echoResult = 0;
    std::vector<std::pair<unsigned, Bytes>> echoes;
    uint16_t loginResult;
    LoginEnd loginEnd;
    Gate* loginGate;
    std::vector<std::pair<uint16_t, std::string>> list;
    std::atomic<bool> connected;
    bool lateLogoutReply;
    bool refusalToCallback;
    bool slowDisconnect;
    uint64_t queued;
    bool inDisconnect = false, released = false; // under lock
    uint64_t dropped = 0;                        // under lock
    std::condition_variable written;
    LinkCallbackFn callback = nullptr;
    uintptr_t value = 0;
    std::string loginName;
    uint16_t listKind = 0;
    int logouts = 0, disconnects = 0;
    std::mutex lock;
    std::vector<Bytes> sent;
    std::vector<uint16_t> destinations;
};

class FakeCapi : public ls::recorder::CapiSource {
public:
    uint32_t Open(ls::ui::WindowHandle, uint32_t kind, uint32_t, const char* lib, const char* device) override {
        sessionKind = kind;
        library = lib ? lib : "";
        this->device = device ? device : "";
        return openResult;
    }
    uint32_t Connect(uint16_t c, uint16_t cip, const char* called, const char*) override {
        controller = c;
        this->cip = cip;
        this->called = called ? called : "";
        return connectResult;
    }
    int Disconnect() override { return ++disconnects, disconnectResult; }
    uint32_t SendData(const uint8_t* data, uint16_t length) override {
        sent.emplace_back(data, data + length);
        return sendResult;
    }
    uint32_t DataResponse(CapiDataBlock* block) override {
        answered.push_back(block);
        return 0;
    }
    bool Reasons(CapiReasons& r) override {
        r = reasons;
        return hasObjects;
    }

    uint32_t openResult = 0, connectResult = 0, sendResult = 0;
    int disconnectResult = 0;
    uint32_t sessionKind = 0;
    std::string library, device, called;
    uint16_t controller = 0, cip = 0;
    int disconnects = 0;
    std::vector<Bytes> sent;
    std::vector<CapiDataBlock*> answered;
    CapiReasons reasons;
    bool hasObjects = true;
};

// Hands out the fakes it was given (and keeps a pointer to look at them).
class FakeSources : public ls::recorder::SourceFactory {
public:
    std::unique_ptr<ls::recorder::TraceLinkSource> MakeLink(uint16_t type, const char* ip, uint16_t p) override {
        linkType = type;
        address = ip ? ip : "";
        port = p;
        auto l = std::make_unique<FakeLink>(nextLink);
        link = l.get();
        ++linksMade;
        return l;
    }
    std::unique_ptr<ls::recorder::CapiSource> MakeCapi() override {
        auto c = std::make_unique<FakeCapi>(nextCapi);
        capi = c.get();
        return c;
    }
    uint32_t CapiOpenTest(const char*, const char*) override { return openTest; }
    void GetCapiProfileInfo(uint16_t, uint8_t (&profile)[64], const char*, const char*) override {
        std::memcpy(profile, this->profile, 64);
    }

    // The scripts of the next sources made (copied at MakeLink / MakeCapi).
    LinkScript nextLink;
    FakeCapi nextCapi;

    FakeLink* link = nullptr;
    FakeCapi* capi = nullptr;
    uint16_t linkType = 0, port = 0;
    int linksMade = 0;
    std::string address;
    uint32_t openTest = 0;
    uint8_t profile[64] = {1, 0, 2, 0};
};

// The local time the tests' records carry: 2026-12-15 07:30:05.
inline std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 7;
    t.tm_min = 30;
    t.tm_sec = 5;
    return t;
}

// The records of a trace file, cut by their totalLength.
inline std::vector<Bytes> RecordsOf(const std::string& path) {
    std::string content;
    ls::platform::ReadWholeFile(path, content);
    std::vector<Bytes> out;
    size_t at = 0;
    while (at + 10 <= content.size()) {
        const size_t n = uint8_t(content[at + 2]) | uint8_t(content[at + 3]) << 8;
        if (n < 10 || at + n > content.size()) break;
        out.emplace_back(content.begin() + long(at), content.begin() + long(at + n));
        at += n;
    }
    return out;
}

inline uint16_t CommandOf(const Bytes& record) { return uint16_t(record[6] | record[7] << 8); }

} // namespace ls::test
