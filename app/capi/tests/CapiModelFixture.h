#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CapiAccess.h"
#include "CapiBinding.h"
#include "CapiMessages.h"
#include "CapiRegistry.h"
#include "TestCapiLibrary.h"

// An access that records its events, and a fixture that opens it against
// the test CAPI library and lets the wait thread settle after each message.
namespace ls::test {

class RecordingAccess : public ls::capi::CapiAccess {
public:
    // Ends the CAPI side before the members go: an event still being routed
    // would otherwise land in a half-destroyed access.
    ~RecordingAccess() override { Close(); }

    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> g(lock_);
        return events_;
    }
    std::vector<ls::capi::CapiDataBlock*> Received() {
        std::lock_guard<std::mutex> g(lock_);
        return received_;
    }

protected:
    void OnConnected(ls::capi::CapiNcci*) override { Add("connected"); }
    void OnDisconnected(ls::capi::CapiNcci*) override { Add("disconnected"); }
    void OnDataConf(ls::capi::CapiDataBlock* b) override { Add("data conf " + std::to_string(b->Handle())); }
    void OnDataInd(ls::capi::CapiDataBlock* b) override {
        Add("data " + std::to_string(b->Length()));
        std::lock_guard<std::mutex> g(lock_);
        received_.push_back(b);
    }
    void OnFacility3Conf(ls::capi::CapiController*) override { Add("facility 3"); }
    void OnFacility5Conf(ls::capi::CapiController*) override { Add("facility 5"); }
    void OnManufacturerConf(ls::capi::CapiController*) override { Add("manufacturer"); }

private:
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> g(lock_);
        events_.push_back(e);
    }
    std::mutex lock_;
    std::vector<std::string> events_;
    std::vector<ls::capi::CapiDataBlock*> received_;
};

struct ModelFixture {
    explicit ModelFixture(bool autoAnswer, const char* path = LS_TESTCAPI_STD) : lib(path) {
        lib.SetAutoAnswer(autoAnswer);
    }
    ~ModelFixture() {
        access.reset();
        // Every access frees the load it made.
        if (ls::capi::FreeCapi()) {
            ADD_FAILURE() << "a load of the CAPI library was left";
            while (ls::capi::FreeCapi()) {}
        }
    }

    uint32_t Open() {
        access = std::make_unique<RecordingAccess>();
        return access->Open(1, lib.Path(), "");
    }
    // Waits until the library's queues are empty and the wait thread has
    // routed what it took (it routes with the registry's lock held).
    void Settle() {
        for (int i = 0; i < 100; ++i) {
            if (!PumpUntil([&] { return lib.Now().queued == 0; })) break;
            { ls::capi::CapiRegistry::Guard g(ls::capi::CapiRegistry::Instance().Lock()); }
            if (lib.Now().queued == 0) return;
        }
        ADD_FAILURE() << "the wait thread did not take the library's messages";
    }
    void Inject(const Bytes& m) {
        lib.Inject(1, m);
        Settle();
    }
    size_t PutCount() { return lib.Puts().size(); }
    Bytes LastPut() {
        auto puts = lib.Puts();
        return puts.empty() ? Bytes() : puts.back();
    }
    uint16_t PlciState() {
        ls::capi::CapiRegistry::Guard g(ls::capi::CapiRegistry::Instance().Lock());
        return access->GetNcci()->Plci()->State();
    }
    uint16_t NcciState() {
        ls::capi::CapiRegistry::Guard g(ls::capi::CapiRegistry::Instance().Lock());
        return access->GetNcci()->State();
    }

    TestCapi lib;
    std::unique_ptr<RecordingAccess> access;
};

} // namespace ls::test
