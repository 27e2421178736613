// A CAPI 2.0 library of our own for the tests: the standard entry points
// (and, built with LS_TESTCAPI_EXTENDED, the seven extended ones; built with
// LS_TESTCAPI_INCOMPLETE, without CAPI_GET_PROFILE), scripted controllers,
// and a controller side that answers a "monitor" connection the way a CAPI
// driver with a trace service does: every request is confirmed, the
// connection comes up, and queued maintenance records arrive as DATA_B3_IND
// blocks, at most seven unanswered at a time. Control functions (TestCapi_*)
// let the tests set the scene, inject messages and read what was put.
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled and default visibility keeps them in the symbol table, so
// dlsym finds them.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Bytes = std::vector<uint8_t>;

// The answer of the entry points for an id that is not registered, or no longer is.
constexpr uint32_t kIllegalApplication = 0x1101;
constexpr uint32_t kQueueEmpty = 0x1104;
// Serves both as the result of a profile query and, cut to 16 bits, as the info word in a
// confirmation.
constexpr uint32_t kIllegalController = 0x2002;
// Compared with the number of unanswered blocks before each send: of 20 queued records seven go
// out at once, and each answer lets another follow.
constexpr unsigned kWindow = 7;

// CAPI messages are little-endian. The two bytes must already exist, since this overwrites and
// does not append.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Built from single bytes, so the pointer needs no alignment: 02 80 gives 0x8002.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return uint32_t(Get16(p)) | uint32_t(Get16(p + 2)) << 16; }
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }

// A message as the controller side builds it.
struct Msg {
    Bytes b;
    // The 8 header bytes start as zero; the length at offset 0 stays so until Done. The address
    // follows at 8, so parameters appended later begin at 12.
    Msg(uint16_t applId, uint16_t command, uint16_t number, uint32_t address) : b(8) {
        Put16(b, 2, applId);
        Put16(b, 4, command);
        Put16(b, 6, number);
        U32(address);
    }
    // Appends and returns the message, so that calls can be chained in the order of the
    // parameters.
    Msg& U16(uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    // The low half goes first: 0x00010101 becomes 01 01 01 00.
    Msg& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Msg& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    // An empty CAPI structure is a single length byte of 0.
    Msg& Empty() {
        b.push_back(0);
        return *this;
    }
    // Writes a one-byte length, which CAPI allows for contents of up to 254 bytes.
    Msg& Struct(const Bytes& content) {
        b.push_back(uint8_t(content.size()));
        b.insert(b.end(), content.begin(), content.end());
        return *this;
    }
    // Must come last, as it writes the total length: a confirmation with one info word has 8 + 4 +
    // 2 = 14 bytes.
    Bytes Done() {
        Put16(b, 0, uint16_t(b.size()));
        return b;
    }
};

// What the library keeps for one registration; it is made by Register and goes, with its unread
// messages, on release or reset.
struct App {
    std::deque<Bytes> queue;
    // The caller gets a pointer into this buffer, so it has to live on after the message left the
    // queue, until the next GET.
    Bytes current; // the message GET handed out last
    // Both are 0 until the connect requests have been answered.
    uint32_t plci = 0, ncci = 0;
    bool b3Active = false;
    bool dropped = false; // the line went down from the controller's side
    // Counts the indications the controller side starts; confirmations repeat the number of their
    // request instead.
    uint16_t number = 0x4000;
};

struct State {
    // Guards all the fields here. The exported functions take it, and the helpers that do not lock
    // count on their caller holding it; it is not recursive.
    std::mutex lock;
    // Shared by all waiting threads, so a wake-up may be meant for another application and each
    // waiter checks its own state again.
    std::condition_variable signal;
    // Map entries stay where they are when others are added or removed, so an App pointer holds
    // while the lock is held.
    std::map<uint16_t, App> apps;
    uint16_t nextApplId = 1;
    unsigned registerArgs[4] = {};
    // Scene.
    uint32_t installed = 0, registerResult = 0, waitFailure = 0, getFailure = 0, queryResult = 0;
    // Index 0 is controller 1; the size is the number of controllers.
    std::vector<uint16_t> bChannels = {2};
    std::map<unsigned, uint32_t> profileResults;
    uint32_t version[4] = {2, 0, 3, 15};
    bool autoAnswer = true;
    // Keyed by command word. An entry alone makes the put fail, so success is the lack of one.
    std::map<uint16_t, uint32_t> putFailures;
    uint16_t disconnectReason = 0;
    // Data of the monitor connection.
    std::deque<Bytes> pendingData;
    // Owns the bytes that the sent indications point to, so an entry must stay until its
    // DATA_B3_RESP arrives.
    std::map<uint16_t, Bytes> outstanding; // DATA_B3_IND handle -> its data
    uint16_t nextHandle = 1;
    // What happened.
    std::vector<Bytes> puts;
    std::vector<Bytes> sentData;
    std::vector<std::string> calls;
};

// Built on first use and shared by everyone who has this library loaded in the process.
State& S() {
    static State s;
    return s;
}

// Expects the lock to be held, as do Queue, Pump, PumpAll, Answer and Find.
void Call(const std::string& what) { S().calls.push_back(what); }

void Queue(uint16_t applId, Bytes m) {
    auto it = S().apps.find(applId);
    // A message for an application that is gone is dropped without a word.
    if (it == S().apps.end()) return;
    it->second.queue.push_back(std::move(m));
    S().signal.notify_all();
}

// Gives 0x4000 for the first indication, then 0x4001.
uint16_t Next(App& a) { return a.number++; }

// Sends queued records while the B3 connection is up and the window allows.
void Pump(uint16_t applId) {
    auto it = S().apps.find(applId);
    if (it == S().apps.end()) return;
    App& a = it->second;
    // Goes on until the connection is down, nothing is pending or seven blocks are unanswered.
    // CONNECT_B3_ACTIVE_RESP, a data answer and a newly queued record each start it again.
    while (a.b3Active && !S().pendingData.empty() && S().outstanding.size() < kWindow) {
        const uint16_t handle = S().nextHandle++;
        // The record moves into the map first and its address is taken from there, as the
        // application will read it at that place.
        Bytes& data = S().outstanding[handle] = std::move(S().pendingData.front());
        S().pendingData.pop_front();
        const uint64_t pointer = uint64_t(reinterpret_cast<uintptr_t>(data.data()));
        // A 30-byte message: the 32-bit data pointer at 12 is left 0, then come length at 16,
        // handle at 18 and flags at 20, and the real pointer as 64 bits at 22.
        Queue(applId, Msg(applId, 0x8286, Next(a), a.ncci)
                          .U32(0)
                          .U16(uint16_t(data.size()))
                          .U16(handle)
                          .U16(0)
                          .U64(pointer)
                          .Done());
    }
}

void PumpAll() {
    // Pending records belong to no application: with several connections up, the lowest id is
    // served first until the window is full.
    for (auto& [id, a] : S().apps) Pump(id);
}

// The controller side's answer to a message put by the application.
void Answer(uint16_t applId, App& a, const uint8_t* m) {
    const uint16_t length = Get16(m), command = Get16(m + 4), number = Get16(m + 6);
    // A parameter the message is too short for counts as 0.
    const uint32_t address = length >= 12 ? Get32(m + 8) : 0;
    switch (command) {
    case 0x80FF: { // MANUFACTURER_REQ: confirmed with its function + 0x100
        // The manufacturer id is at 12 and the structure's length byte at 16, so the function
        // starts at 17. Function 0x0001 is answered as 0x0101.
        const uint16_t function = length >= 18 ? Get16(m + 17) : 0;
        Queue(applId, Msg(applId, 0x81FF, number, address)
                          .U32(length >= 16 ? Get32(m + 12) : 0)
                          .Struct({uint8_t(function), uint8_t((function >> 8) | 0x01), 0, 0})
                          .Done());
        break;
    }
    case 0x8002: { // CONNECT_REQ
        // The low seven bits of the address are the controller number, counted from 1.
        const unsigned controller = address & 0x7F;
        if (controller == 0 || controller > S().bChannels.size()) {
            Queue(applId, Msg(applId, 0x8102, number, address).U16(uint16_t(kIllegalController)).Done());
            break;
        }
        // Controller 1 gets the PLCI 0x0101; its low byte still names the controller.
        a.plci = controller | 0x0100;
        Queue(applId, Msg(applId, 0x8102, number, a.plci).U16(0).Done());
        // CONNECT_ACTIVE_IND follows the confirmation at once, as if the other side had accepted;
        // its three structures are empty.
        Queue(applId, Msg(applId, 0x8203, Next(a), a.plci).Empty().Empty().Empty().Done());
        break;
    }
    case 0x8082: // CONNECT_B3_REQ
        // PLCI 0x0101 gives NCCI 0x10101, so the line can be read from the low 16 bits.
        a.ncci = a.plci | 0x10000;
        Queue(applId, Msg(applId, 0x8182, number, a.ncci).U16(0).Done());
        Queue(applId, Msg(applId, 0x8283, Next(a), a.ncci).Empty().Done());
        break;
    case 0x8383: // CONNECT_B3_ACTIVE_RESP: the trace may flow
        a.b3Active = true;
        // Records queued before the connection was up start to flow here.
        Pump(applId);
        break;
    case 0x8086: { // DATA_B3_REQ: keep the data, confirm
        // The same layout as in the data indications: length at 16, handle at 18 and the 64-bit
        // pointer at 22.
        const uint16_t dataLength = length >= 18 ? Get16(m + 16) : 0, handle = length >= 20 ? Get16(m + 18) : 0;
        const uint64_t pointer = length >= 30 ? Get64(m + 22) : 0;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(uintptr_t(pointer));
        // Copied during the put, so later changes to the caller's buffer do not show. A null
        // pointer is kept as an empty entry, which leaves the count of requests right.
        S().sentData.push_back(data ? Bytes(data, data + dataLength) : Bytes());
        // The confirmation carries the request's handle, by which the application knows which of
        // its buffers is free again.
        Queue(applId, Msg(applId, 0x8186, number, address).U16(handle).U16(0).Done());
        break;
    }
    case 0x8386: // DATA_B3_RESP
        // Frees the record's bytes and a place in the window; a handle that is not known erases
        // nothing.
        if (length >= 14) S().outstanding.erase(Get16(m + 12));
        Pump(applId);
        break;
    case 0x8084: // DISCONNECT_B3_REQ
        // Stops the flow before the answers are queued; records still pending stay where they are.
        a.b3Active = false;
        Queue(applId, Msg(applId, 0x8184, number, address).U16(0).Done());
        Queue(applId, Msg(applId, 0x8284, Next(a), address).U16(0).Empty().Done());
        break;
    case 0x8004: // DISCONNECT_REQ; after a drop there is no connection to clear
        if (a.dropped) {
            Queue(applId, Msg(applId, 0x8104, number, address).U16(uint16_t(kIllegalController)).Done());
            break;
        }
        Queue(applId, Msg(applId, 0x8104, number, address).U16(0).Done());
        // The reason is 0 unless a test has set one.
        Queue(applId, Msg(applId, 0x8204, Next(a), address).U16(S().disconnectReason).Done());
        break;
    // Other messages, such as plain responses, get no answer but are still in the log of puts.
    default: break;
    }
}

// Null when the id is not registered. The result may be used only while the lock is held, since a
// release frees the App.
App* Find(uint32_t applId) {
    auto it = S().apps.find(uint16_t(applId));
    return it == S().apps.end() ? nullptr : &it->second;
}

uint32_t Register(const char* via, uint32_t size, uint32_t logical, uint32_t blocks, uint32_t length,
                  uint32_t* applId) {
    std::lock_guard<std::mutex> g(S().lock);
    // The call and its arguments are noted before the scripted failure, so tests see refused
    // registrations too.
    Call(via);
    const unsigned args[4] = {size, logical, blocks, length};
    std::memcpy(S().registerArgs, args, sizeof args);
    if (S().registerResult) return S().registerResult;
    const uint16_t id = S().nextApplId++;
    // Indexing the map creates the entry. On failure neither an entry nor an id is given out.
    S().apps[id];
    *applId = id;
    return 0;
}

// Marked as possibly unused because a build without CAPI_GET_PROFILE and without the extended
// functions has no caller for it.
[[maybe_unused]] uint32_t Profile(const char* via, void* buffer, uint32_t controller) {
    std::lock_guard<std::mutex> g(S().lock);
    Call(via);
    // A scripted result goes before the range check, so it works for controllers that do not exist
    // as well.
    auto failure = S().profileResults.find(controller);
    if (failure != S().profileResults.end()) return failure->second;
    if (controller > S().bChannels.size()) return kIllegalController;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    // The buffer must have 64 bytes. Controller 0 asks only for the number of controllers in byte
    // 0; with another number, byte 2 tells that controller's B channels, 2 by default.
    std::memset(p, 0, 64);
    p[0] = uint8_t(S().bChannels.size());
    if (controller) p[2] = uint8_t(S().bChannels[controller - 1]);
    return 0;
}

uint32_t Text(const char* via, char* buffer, const char* text) {
    std::lock_guard<std::mutex> g(S().lock);
    Call(via);
    if (S().queryResult) return S().queryResult;
    // The caller's buffer must hold the text and its closing zero, 10 bytes for "Test CAPI". It is
    // left untouched when a failure is set.
    std::strcpy(buffer, text);
    return 0;
}

uint32_t Version(const char* via, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    std::lock_guard<std::mutex> g(S().lock);
    Call(via);
    if (S().queryResult) return S().queryResult;
    *a = S().version[0], *b = S().version[1], *c = S().version[2], *d = S().version[3];
    return 0;
}

uint32_t Installed(const char* via) {
    std::lock_guard<std::mutex> g(S().lock);
    Call(via);
    return S().installed;
}

// Puts the device into the log entry, so a test can tell which device was asked for; the device
// must not be null.
[[maybe_unused]] std::string Ext(const char* name, const char* device) {
    return std::string(name) + "(" + device + ")";
}

} // namespace

// ---- the standard entry points

EXPORT uint32_t CAPI_REGISTER(uint32_t size, uint32_t logical, uint32_t blocks, uint32_t length, uint32_t* applId) {
    return Register("CAPI_REGISTER", size, logical, blocks, length, applId);
}

EXPORT uint32_t CAPI_RELEASE(uint32_t applId) {
    std::lock_guard<std::mutex> g(S().lock);
    Call("CAPI_RELEASE");
    // Drops the application with its unread messages. The notify below is what ends a wait in
    // another thread: it finds no entry and returns kIllegalApplication.
    if (!S().apps.erase(uint16_t(applId))) return kIllegalApplication;
    S().signal.notify_all();
    return 0;
}

EXPORT uint32_t CAPI_PUT_MESSAGE(uint32_t applId, void* message) {
    std::lock_guard<std::mutex> g(S().lock);
    App* a = Find(applId);
    if (!a) return kIllegalApplication;
    const uint8_t* m = static_cast<const uint8_t*>(message);
    const uint16_t length = Get16(m);
    // The header alone has 8 bytes, and the command word is read from it next.
    if (length < 8) return 0x1102;
    auto failure = S().putFailures.find(Get16(m + 4));
    // A put that is made to fail is neither logged nor answered, as if the message had not been
    // taken.
    if (failure != S().putFailures.end()) return failure->second;
    S().puts.emplace_back(m, m + length);
    // Answers are queued before the put returns, so another thread can fetch a confirmation as
    // soon as the lock is free.
    if (S().autoAnswer) Answer(uint16_t(applId), *a, m);
    return 0;
}

EXPORT uint32_t CAPI_GET_MESSAGE(uint32_t applId, void** message) {
    std::lock_guard<std::mutex> g(S().lock);
    App* a = Find(applId);
    if (!a) return kIllegalApplication;
    if (S().getFailure) {
        const uint32_t r = S().getFailure;
        // Cleared before returning, so only one GET fails and the queued message is still there
        // for the next.
        S().getFailure = 0;
        return r;
    }
    if (a->queue.empty()) return kQueueEmpty;
    // This replaces the message handed out before, so a pointer from an earlier GET is no longer
    // valid.
    a->current = std::move(a->queue.front());
    a->queue.pop_front();
    *message = a->current.data();
    return 0;
}

EXPORT uint32_t CAPI_WAIT_FOR_SIGNAL(uint32_t applId) {
    std::unique_lock<std::mutex> g(S().lock);
    for (;;) {
        // Looked up again on each round, because the application can be released while the lock is
        // given up in the wait.
        App* a = Find(applId);
        if (!a) return kIllegalApplication;
        // Checked before the queue, so a failure set by a test is returned even with messages
        // waiting, and to one caller only.
        if (S().waitFailure) {
            const uint32_t r = S().waitFailure;
            S().waitFailure = 0;
            return r;
        }
        if (!a->queue.empty()) return 0;
        // Gives up the lock while sleeping; spurious wake-ups and those for others just run the
        // loop again.
        S().signal.wait(g);
    }
}

EXPORT uint32_t CAPI_GET_MANUFACTURER(char* buffer) { return Text("CAPI_GET_MANUFACTURER", buffer, "Test CAPI"); }

EXPORT uint32_t CAPI_GET_VERSION(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    return Version("CAPI_GET_VERSION", a, b, c, d);
}

EXPORT uint32_t CAPI_GET_SERIAL_NUMBER(char* buffer) { return Text("CAPI_GET_SERIAL_NUMBER", buffer, "1234567"); }

#ifndef LS_TESTCAPI_INCOMPLETE
EXPORT uint32_t CAPI_GET_PROFILE(void* buffer, uint32_t controller) {
    return Profile("CAPI_GET_PROFILE", buffer, controller);
}
#endif

EXPORT uint32_t CAPI_INSTALLED() { return Installed("CAPI_INSTALLED"); }

// ---- the extended entry points

#ifdef LS_TESTCAPI_EXTENDED
EXPORT uint32_t CAPI_SET_DEVICE_NAME(const char* device) {
    std::lock_guard<std::mutex> g(S().lock);
    Call(Ext("CAPI_SET_DEVICE_NAME", device));
    return 0;
}

EXPORT uint32_t CAPI_REGISTER_EXT(const char* device, uint32_t size, uint32_t logical, uint32_t blocks, uint32_t length,
                                  uint32_t* applId) {
    // The temporary string lives until the call has returned, so its pointer is good for the whole
    // of Register.
    return Register(Ext("CAPI_REGISTER_EXT", device).c_str(), size, logical, blocks, length, applId);
}

EXPORT uint32_t CAPI_GET_MANUFACTURER_EXT(const char* device, char* buffer) {
    return Text(Ext("CAPI_GET_MANUFACTURER_EXT", device).c_str(), buffer, "Test CAPI");
}

EXPORT uint32_t CAPI_GET_VERSION_EXT(const char* device, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    return Version(Ext("CAPI_GET_VERSION_EXT", device).c_str(), a, b, c, d);
}

EXPORT uint32_t CAPI_GET_SERIAL_NUMBER_EXT(const char* device, char* buffer) {
    return Text(Ext("CAPI_GET_SERIAL_NUMBER_EXT", device).c_str(), buffer, "1234567");
}

EXPORT uint32_t CAPI_GET_PROFILE_EXT(const char* device, void* buffer, uint32_t controller) {
    return Profile(Ext("CAPI_GET_PROFILE_EXT", device).c_str(), buffer, controller);
}

EXPORT uint32_t CAPI_INSTALLED_EXT(const char* device) { return Installed(Ext("CAPI_INSTALLED_EXT", device).c_str()); }
#endif

// ---- control of the scene, for the tests

EXPORT void TestCapi_Reset() {
    std::lock_guard<std::mutex> g(S().lock);
    State& s = S();
    s.apps.clear();
    // Threads still waiting wake up, find their application gone and return kIllegalApplication.
    s.signal.notify_all();
    // Ids start from 1 again, which lets tests name the first application without asking for its
    // id.
    s.nextApplId = 1;
    s.installed = s.registerResult = s.waitFailure = s.getFailure = s.queryResult = 0;
    s.bChannels = {2};
    s.profileResults.clear();
    const uint32_t version[4] = {2, 0, 3, 15};
    std::memcpy(s.version, version, sizeof version);
    s.autoAnswer = true;
    s.putFailures.clear();
    s.disconnectReason = 0;
    s.pendingData.clear();
    // Frees the bytes of unanswered blocks, so pointers from earlier data indications end here.
    s.outstanding.clear();
    s.nextHandle = 1;
    s.puts.clear();
    s.sentData.clear();
    s.calls.clear();
}

// Controllers 1..count, each with the given number of B channels.
EXPORT void TestCapi_SetControllers(unsigned count, const unsigned* bChannels) {
    std::lock_guard<std::mutex> g(S().lock);
    S().bChannels.assign(bChannels, bChannels + count);
}

EXPORT void TestCapi_SetProfileResult(unsigned controller, uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    // Replaces the profile answer for this controller number, 0 included, until the next reset.
    S().profileResults[controller] = result;
}

EXPORT void TestCapi_SetInstalled(uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    S().installed = result;
}

// Manufacturer, version and serial number queries answer `result`.
EXPORT void TestCapi_SetQueryResult(uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    S().queryResult = result;
}

EXPORT void TestCapi_SetRegisterResult(uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    S().registerResult = result;
}

EXPORT void TestCapi_SetVersion(uint32_t capiMajor, uint32_t capiMinor, uint32_t manuMajor, uint32_t manuMinor) {
    std::lock_guard<std::mutex> g(S().lock);
    const uint32_t v[4] = {capiMajor, capiMinor, manuMajor, manuMinor};
    std::memcpy(S().version, v, sizeof v);
}

// Off: requests are only logged; the test injects every answer.
EXPORT void TestCapi_SetAutoAnswer(int on) {
    std::lock_guard<std::mutex> g(S().lock);
    S().autoAnswer = on != 0;
}

// PUT_MESSAGE of the command word answers `result` (0 clears it).
EXPORT void TestCapi_FailPut(uint16_t commandWord, uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    // Zero removes the entry instead of storing it, since a stored 0 would still keep the message
    // from being logged and answered.
    if (result) S().putFailures[commandWord] = result;
    else S().putFailures.erase(commandWord);
}

// The next wait, or the next GET, answers `result`.
EXPORT void TestCapi_FailWait(uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    S().waitFailure = result;
    // A thread may already be asleep in the wait; without this it would see the failure only at
    // the next message.
    S().signal.notify_all();
}

EXPORT void TestCapi_FailGet(uint32_t result) {
    std::lock_guard<std::mutex> g(S().lock);
    // Needs no wake-up, as GET does not block.
    S().getFailure = result;
}

EXPORT void TestCapi_SetDisconnectReason(uint16_t reason) {
    std::lock_guard<std::mutex> g(S().lock);
    // Used when a DISCONNECT_REQ is answered; a dropped line carries its own fixed reason.
    S().disconnectReason = reason;
}

// A record for the monitor connection to deliver as a DATA_B3_IND.
EXPORT void TestCapi_QueueData(const uint8_t* data, unsigned length) {
    std::lock_guard<std::mutex> g(S().lock);
    S().pendingData.emplace_back(data, data + length);
    // With a connection up and room in the window, the record goes out within this call; otherwise
    // it waits in pendingData.
    PumpAll();
}

// Queues the message for the application; 0, or 0x1101 when it is unknown.
EXPORT uint32_t TestCapi_Inject(uint16_t applId, const uint8_t* message) {
    std::lock_guard<std::mutex> g(S().lock);
    // Tested here because Queue would drop the message without telling the caller.
    if (!Find(applId)) return kIllegalApplication;
    // As many bytes are copied as the message's own length field says, so that field must be
    // filled in.
    Queue(applId, Bytes(message, message + Get16(message)));
    return 0;
}

// The line drops: DISCONNECT_B3_IND and DISCONNECT_IND from the controller.
EXPORT void TestCapi_DropLine(uint16_t applId) {
    std::lock_guard<std::mutex> g(S().lock);
    App* a = Find(applId);
    if (!a) return;
    a->b3Active = false;
    // From now on a DISCONNECT_REQ is refused, since there is nothing left to clear.
    a->dropped = true;
    // The B3 connection is reported down before the line that carries it, the order in which a
    // CAPI application expects them.
    Queue(applId, Msg(applId, 0x8284, Next(*a), a->ncci).U16(0x3301).Empty().Done());
    Queue(applId, Msg(applId, 0x8204, Next(*a), a->plci).U16(0x3490).Done());
}

EXPORT unsigned TestCapi_PutCount() {
    std::lock_guard<std::mutex> g(S().lock);
    return unsigned(S().puts.size());
}

// Copies message i that the application put; its length, 0 past the end.
EXPORT unsigned TestCapi_GetPut(unsigned i, uint8_t* buffer, unsigned size) {
    std::lock_guard<std::mutex> g(S().lock);
    if (i >= S().puts.size()) return 0;
    const Bytes& m = S().puts[i];
    // Copies no more than fits but returns the full length, so a caller can tell when its buffer
    // was too small.
    std::memcpy(buffer, m.data(), m.size() < size ? m.size() : size);
    return unsigned(m.size());
}

EXPORT unsigned TestCapi_SentDataCount() {
    std::lock_guard<std::mutex> g(S().lock);
    return unsigned(S().sentData.size());
}

EXPORT unsigned TestCapi_GetSentData(unsigned i, uint8_t* buffer, unsigned size) {
    std::lock_guard<std::mutex> g(S().lock);
    // Zero means either past the end or an empty payload; the count tells the two apart.
    if (i >= S().sentData.size()) return 0;
    const Bytes& d = S().sentData[i];
    std::memcpy(buffer, d.data(), d.size() < size ? d.size() : size);
    return unsigned(d.size());
}

// The entry points called, one a line ("CAPI_REGISTER_EXT(device)").
EXPORT unsigned TestCapi_Calls(char* buffer, unsigned size) {
    std::lock_guard<std::mutex> g(S().lock);
    std::string all;
    for (const std::string& c : S().calls) all += c + "\n";
    // With size 0 nothing is written and the buffer may be null; the caller just learns the
    // length.
    if (size) {
        // One byte is kept for the closing zero, which the returned length does not count.
        const size_t n = all.size() < size - 1 ? all.size() : size - 1;
        std::memcpy(buffer, all.data(), n);
        buffer[n] = 0;
    }
    return unsigned(all.size());
}

EXPORT void TestCapi_RegisterArgs(unsigned* args) {
    std::lock_guard<std::mutex> g(S().lock);
    // Writes four values, so the caller's array must have room for them.
    std::memcpy(args, S().registerArgs, sizeof S().registerArgs);
}

EXPORT unsigned TestCapi_Registered() {
    std::lock_guard<std::mutex> g(S().lock);
    return unsigned(S().apps.size());
}

// Records still to deliver, DATA_B3_IND blocks not answered, and messages
// waiting in the queues.
EXPORT void TestCapi_Traffic(unsigned* pending, unsigned* outstanding, unsigned* queued) {
    std::lock_guard<std::mutex> g(S().lock);
    *pending = unsigned(S().pendingData.size());
    *outstanding = unsigned(S().outstanding.size());
    unsigned q = 0;
    // Sums over all applications. A message already handed out by GET is no longer counted, even
    // if it is still being handled.
    for (auto& [id, a] : S().apps) q += unsigned(a.queue.size());
    *queued = q;
}
