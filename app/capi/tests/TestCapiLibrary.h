/*
 * Loads the test CAPI library and wraps its C control functions in a class that works with vectors
 * and strings. The constructor opens the file, looks up each function by name and resets the
 * library; the tests then set the scene, let the code under test run, and read back what it did.
 * All state lives in the library and not in this object, so what the code under test does through
 * its own load shows up here. The destructor resets that state before it lets the library go.
 */
#pragma once
#include <chrono>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PumpUntil.h"
#include "Windows.h"

// The tests' hold on the CAPI library of our own (tests/testcapi): it opens
// the same file the binding loads, so both see one library, and reaches its
// control functions.
namespace ls::test {

class TestCapi {
public:
    // Throws when the file cannot be loaded or a control function is missing, so a constructed
    // object has all its pointers set. The path is kept as a pointer and must outlive the object.
    explicit TestCapi(const char* path = LS_TESTCAPI_STD) : path_(path) {
        lib_ = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!lib_) throw std::runtime_error(::dlerror());
        Bind(reset_, "TestCapi_Reset");
        Bind(setControllers_, "TestCapi_SetControllers");
        Bind(setProfileResult_, "TestCapi_SetProfileResult");
        Bind(setInstalled_, "TestCapi_SetInstalled");
        Bind(setRegisterResult_, "TestCapi_SetRegisterResult");
        Bind(setQueryResult_, "TestCapi_SetQueryResult");
        Bind(setVersion_, "TestCapi_SetVersion");
        Bind(setAutoAnswer_, "TestCapi_SetAutoAnswer");
        Bind(failPut_, "TestCapi_FailPut");
        Bind(failWait_, "TestCapi_FailWait");
        Bind(failGet_, "TestCapi_FailGet");
        Bind(queueData_, "TestCapi_QueueData");
        Bind(inject_, "TestCapi_Inject");
        Bind(dropLine_, "TestCapi_DropLine");
        Bind(putCount_, "TestCapi_PutCount");
        Bind(getPut_, "TestCapi_GetPut");
        Bind(sentDataCount_, "TestCapi_SentDataCount");
        Bind(getSentData_, "TestCapi_GetSentData");
        Bind(calls_, "TestCapi_Calls");
        Bind(registerArgs_, "TestCapi_RegisterArgs");
        Bind(registered_, "TestCapi_Registered");
        Bind(traffic_, "TestCapi_Traffic");
        // The library may still be loaded from an earlier test with that test's state, so each
        // object starts from the default scene.
        reset_();
    }
    ~TestCapi() {
        // The reset is needed besides dlclose, which unmaps the library only when no other load
        // holds it. It also wakes threads that wait for a signal, as their application is gone.
        reset_();
        ::dlclose(lib_);
    }
    // A copy would reset and close the same handle a second time.
    TestCapi(const TestCapi&) = delete;
    TestCapi& operator=(const TestCapi&) = delete;

    const char* Path() const { return path_; }

    // Controllers count from 1: {2, 30} gives controller 1 two B channels and controller 2 thirty.
    void SetControllers(std::vector<unsigned> bChannels) {
        setControllers_(unsigned(bChannels.size()), bChannels.data());
    }
    void SetProfileResult(unsigned controller, uint32_t r) { setProfileResult_(controller, r); }
    void SetInstalled(uint32_t r) { setInstalled_(r); }
    void SetRegisterResult(uint32_t r) { setRegisterResult_(r); }
    void SetQueryResult(uint32_t r) { setQueryResult_(r); }
    void SetVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { setVersion_(a, b, c, d); }
    void SetAutoAnswer(bool on) { setAutoAnswer_(on ? 1 : 0); }
    // Stays in force until cleared with 0 or reset, while FailWait and FailGet hold for one call.
    void FailPut(uint16_t command, uint32_t r) { failPut_(command, r); }
    void FailWait(uint32_t r) { failWait_(r); }
    void FailGet(uint32_t r) { failGet_(r); }
    // The library copies the bytes, so the vector may go at once. With a connection up and room in
    // the window, the record is sent before this returns.
    void QueueData(const std::vector<uint8_t>& d) { queueData_(d.data(), unsigned(d.size())); }
    // The length is taken from the message's first two bytes, not from the vector, so the two must
    // agree.
    uint32_t Inject(uint16_t applId, const std::vector<uint8_t>& m) { return inject_(applId, m.data()); }
    void DropLine(uint16_t applId) { dropLine_(applId); }

    // Every message the application put, in order.
    std::vector<std::vector<uint8_t>> Puts() {
        std::vector<std::vector<uint8_t>> all;
        // Each call takes the library's lock for itself. That is enough, since the log only grows
        // until a reset and indexes below the count stay valid.
        for (unsigned i = 0, n = putCount_(); i < n; ++i) {
            std::vector<uint8_t> m(4096);
            // The function returns the message's length, which cuts the buffer down to it;
            // messages of up to 4096 bytes come back whole.
            m.resize(getPut_(i, m.data(), unsigned(m.size())));
            all.push_back(std::move(m));
        }
        return all;
    }
    // The command words put, in order.
    std::vector<uint16_t> PutCommands() {
        std::vector<uint16_t> words;
        // The command word is at offset 4, low byte first: 86 80 reads as 0x8086.
        for (const auto& m : Puts()) words.push_back(uint16_t(m[4] | m[5] << 8));
        return words;
    }
    std::vector<std::vector<uint8_t>> SentData() {
        std::vector<std::vector<uint8_t>> all;
        // Works as Puts does, on the payloads of the data requests and not on the messages.
        for (unsigned i = 0, n = sentDataCount_(); i < n; ++i) {
            std::vector<uint8_t> d(4096);
            d.resize(getSentData_(i, d.data(), unsigned(d.size())));
            all.push_back(std::move(d));
        }
        return all;
    }
    std::string Calls() {
        // A first call with size 0 only measures. The extra byte is for the closing zero, which
        // the second resize drops: "CAPI_REGISTER" and its line break are 14 characters, read
        // through a buffer of 15.
        std::string s(calls_(nullptr, 0) + 1, '\0');
        s.resize(calls_(s.data(), unsigned(s.size())));
        return s;
    }
    // Message buffer size, logical connections, data blocks and block length, as the latest
    // registration passed them.
    std::vector<unsigned> RegisterArgs() {
        std::vector<unsigned> a(4);
        registerArgs_(a.data());
        return a;
    }
    unsigned Registered() { return registered_(); }
    struct Traffic {
        unsigned pending = 0, outstanding = 0, queued = 0;
    };
    // The three counts are read under one lock and belong to the same moment, so a test can wait
    // for all of them to be zero.
    Traffic Now() {
        Traffic t;
        traffic_(&t.pending, &t.outstanding, &t.queued);
        return t;
    }

private:
    // The function type comes from the member's declaration and is not checked against the
    // library. A change to an exported signature must be made in the pointers below too.
    template <class F> void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(::dlsym(lib_, name));
        if (!f) throw std::runtime_error(std::string("missing ") + name);
    }

    const char* path_;
    void* lib_ = nullptr;
    void (*reset_)() = nullptr;
    void (*setControllers_)(unsigned, const unsigned*) = nullptr;
    void (*setProfileResult_)(unsigned, uint32_t) = nullptr;
    void (*setInstalled_)(uint32_t) = nullptr;
    void (*setRegisterResult_)(uint32_t) = nullptr;
    void (*setQueryResult_)(uint32_t) = nullptr;
    void (*setVersion_)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    void (*setAutoAnswer_)(int) = nullptr;
    void (*failPut_)(uint16_t, uint32_t) = nullptr;
    void (*failWait_)(uint32_t) = nullptr;
    void (*failGet_)(uint32_t) = nullptr;
    void (*queueData_)(const uint8_t*, unsigned) = nullptr;
    uint32_t (*inject_)(uint16_t, const uint8_t*) = nullptr;
    void (*dropLine_)(uint16_t) = nullptr;
    unsigned (*putCount_)() = nullptr;
    unsigned (*getPut_)(unsigned, uint8_t*, unsigned) = nullptr;
    unsigned (*sentDataCount_)() = nullptr;
    unsigned (*getSentData_)(unsigned, uint8_t*, unsigned) = nullptr;
    unsigned (*calls_)(char*, unsigned) = nullptr;
    void (*registerArgs_)(unsigned*) = nullptr;
    unsigned (*registered_)() = nullptr;
    void (*traffic_)(unsigned*, unsigned*, unsigned*) = nullptr;
};

} // namespace ls::test
