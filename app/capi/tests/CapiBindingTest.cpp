/*
 * Exercises the binding's load count, its choice of entry points, and the registration and release
 * of applications with their wait threads. Test libraries stand in for CAPI: they log the calls
 * they get and let a test inject messages or failures, while the last test uses the distribution's
 * own library. The load count is shared by the whole process, so each test that loads a library
 * declares an Unloaded first, which makes it the last object destroyed. Callbacks arrive on
 * another thread, so tests poll for them with a time limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <vector>

#include "CapiBinding.h"
#include "CapiMessages.h"
#include "TestCapiLibrary.h"

using namespace ls::capi;
using ls::test::TestCapi;

namespace {

// Ends every load a test left, so the next one starts unloaded.
struct Unloaded {
    ~Unloaded() {
        // FreeCapi answers true for each load it ends, failed loads included, and false once none
        // is left, which ends the loop.
        while (FreeCapi()) {}
    }
};

// Counts callbacks and keeps the last result. The binding calls it from a wait thread while the
// test reads it, hence the atomics. It must outlive the registration it is the context of.
struct Counter {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> lastResult{0};
    static void Callback(uint16_t, void* context, uint32_t result) {
        auto* c = static_cast<Counter*>(context);
        // Stored before the count goes up, so a test that sees `calls` change reads the result
        // belonging to that call.
        c->lastResult = result;
        ++c->calls;
    }
};

bool Loaded(const char* path) {
    // RTLD_NOLOAD answers a handle only when the library is already in the process and does not
    // load it. That handle counts as a reference, so it is closed again; otherwise the check
    // itself would keep the library resident.
    void* h = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

bool Eventually(const std::function<bool()>& f) { return ls::test::PumpUntil(f); }

// Loads the test library and registers one application calling back into `c`.
uint16_t LoadAndRegister(TestCapi& lib, Counter& c) {
    // EXPECT records a failure but goes on, so a failed registration comes back as 0; callers
    // assert that the result is not 0 before they use it.
    EXPECT_EQ(LoadCapi(lib.Path()), 1);
    uint16_t appl = 0;
    EXPECT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Counter::Callback, &c), 0u);
    return appl;
}

} // namespace

TEST(CapiBinding, EntryPointCountsOfTheThreeLibraries) {
    Unloaded u;
    const struct {
        // The expected count is 1 with the standard entry points, 8 when the extended ones are
        // there too, and 0 when the library cannot be used.
        const char* path;
        uint16_t count;
    } cases[] = {{LS_TESTCAPI_STD, 1}, {LS_TESTCAPI_EXT, 8}, {LS_TESTCAPI_INCOMPLETE, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoadCapi(c.path), c.count) << c.path;
        EXPECT_EQ(CapiEntryPointCount(), c.count) << c.path;
        EXPECT_FALSE(CapiUsesLinuxNames());
        EXPECT_TRUE(FreeCapi()) << c.path; // a failed load is freed too
        EXPECT_EQ(CapiEntryPointCount(), 0);
        EXPECT_FALSE(Loaded(c.path)) << c.path;
    }
    // The loop freed each load it made, so there is nothing left to end.
    EXPECT_FALSE(FreeCapi());
    // Nothing loaded: every call fails instead of calling nowhere.
    uint16_t appl = 7;
    EXPECT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, nullptr, nullptr), info::kNoEntryPoint);
    EXPECT_EQ(appl, 0);
    EXPECT_EQ(CapiInstalled(""), info::kNoEntryPoint);
    // Even a file that does not exist counts as a load, and the free after it answers true.
    EXPECT_EQ(LoadCapi("/nonexistent/libnone.so"), 0);
    EXPECT_TRUE(FreeCapi());
}

TEST(CapiBinding, TheStandardNameStandsForTheLinuxLibrary) {
    // Empty, null and the Windows name all give the Linux library; a path of the caller's own is
    // passed through unchanged.
    EXPECT_STREQ(CapiLibraryFileName(""), "libcapi20.so.3");
    EXPECT_STREQ(CapiLibraryFileName(nullptr), "libcapi20.so.3");
    EXPECT_STREQ(CapiLibraryFileName("capi2032.dll"), "libcapi20.so.3");
    EXPECT_STREQ(CapiLibraryFileName("/opt/x/libcapi.so"), "/opt/x/libcapi.so");
}

// The loads are counted through: 1 and 2 before the inner block, 3 inside it, then two frees bring
// the count back to 1. The library and its application must survive those two; the free after the
// block reaches 0 and unloads.
TEST(CapiBinding, LaterLoadsKeepTheFirstLibraryAndEveryFreeEndsOne) {
    Unloaded u;
    ASSERT_FALSE(Loaded(LS_TESTCAPI_STD));
    ASSERT_EQ(LoadCapi(LS_TESTCAPI_STD), 1);
    // Another name while loaded: the stored count, the first library's entry
    // points, nothing else loaded.
    EXPECT_EQ(LoadCapi(LS_TESTCAPI_EXT), 1);
    // Asking for the extended library while the standard one is held neither loads it nor changes
    // the count of entry points.
    EXPECT_FALSE(Loaded(LS_TESTCAPI_EXT));
    {
        // Lives in a block of its own so that it is gone before the final Loaded check, which a
        // reference still held by it would upset.
        TestCapi lib; // the same library the binding holds
        Counter c;
        uint16_t appl = 0;
        ASSERT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Counter::Callback, &c), 0u);
        EXPECT_EQ(LoadCapi(LS_TESTCAPI_STD), 1); // leaves the application as it is
        EXPECT_TRUE(FreeCapi());
        EXPECT_TRUE(FreeCapi());
        EXPECT_EQ(CapiEntryPointCount(), 1);
        EXPECT_EQ(lib.Registered(), 1u);
        EXPECT_EQ(ReleaseCapiApplication(appl), 0u);
        EXPECT_EQ(lib.Registered(), 0u);
    }
    EXPECT_TRUE(FreeCapi());
    EXPECT_EQ(CapiEntryPointCount(), 0);
    EXPECT_FALSE(Loaded(LS_TESTCAPI_STD));
    EXPECT_FALSE(FreeCapi());
}

TEST(CapiBinding, ExtendedFormsOnlyWithADeviceNameAndWhenThere) {
    for (const char* path : {LS_TESTCAPI_STD, LS_TESTCAPI_EXT}) {
        Unloaded u;
        TestCapi lib(path);
        // Eight entry points mean that the extended forms are there; the expectations below depend
        // on this.
        const bool ext = LoadCapi(path) == 8;
        uint8_t buffer[64];
        uint16_t a, b, c, d;
        uint16_t appl1 = 0, appl2 = 0;
        Counter counter;
        // The empty name must use the standard calls with both libraries, "dev1" the extended ones
        // where they exist.
        for (const char* device : {"", "dev1"}) {
            EXPECT_EQ(CapiInstalled(device), 0u);
            EXPECT_EQ(GetCapiProfile(device, 1, buffer), 0u);
            EXPECT_EQ(GetCapiManufacturer(device, 1, buffer), 0u);
            EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Test CAPI");
            EXPECT_EQ(GetCapiSerialNumber(device, 1, buffer), 0u);
            EXPECT_EQ(GetCapiVersion(device, 1, &a, &b, &c, &d), 0u);
        }
        ASSERT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl1, Counter::Callback, &counter), 0u);
        ASSERT_EQ(RegisterCapiApplication("dev1", 4096, 1, 7, 2048, &appl2, Counter::Callback, &counter), 0u);
        // The four numbers must arrive in the order in which they were passed.
        EXPECT_EQ(lib.RegisterArgs(), (std::vector<unsigned>{4096, 1, 7, 2048}));
        EXPECT_EQ(SetCapiDeviceName("dev1"), ext ? 0u : info::kNoEntryPoint);
        // An empty device name is refused even by the extended library, and the call log below
        // shows that it is not asked.
        EXPECT_EQ(SetCapiDeviceName(""), info::kNoEntryPoint);
        ReleaseCapiApplication(appl1);
        ReleaseCapiApplication(appl2);
        // The log is compared as one string, so the order and number of calls count as well as
        // their names. With the standard library the five queries appear twice in the same form,
        // since the device name is dropped.
        const std::string standard = "CAPI_INSTALLED\nCAPI_GET_PROFILE\nCAPI_GET_MANUFACTURER\n"
                                     "CAPI_GET_SERIAL_NUMBER\nCAPI_GET_VERSION\n";
        const std::string withDevice =
            ext ? "CAPI_INSTALLED_EXT(dev1)\nCAPI_GET_PROFILE_EXT(dev1)\nCAPI_GET_MANUFACTURER_EXT(dev1)\n"
                  "CAPI_GET_SERIAL_NUMBER_EXT(dev1)\nCAPI_GET_VERSION_EXT(dev1)\n"
                : standard;
        const std::string registers =
            ext ? "CAPI_REGISTER\nCAPI_REGISTER_EXT(dev1)\n" : "CAPI_REGISTER\nCAPI_REGISTER\n";
        const std::string setName = ext ? "CAPI_SET_DEVICE_NAME(dev1)\n" : "";
        EXPECT_EQ(lib.Calls(), standard + withDevice + registers + setName + "CAPI_RELEASE\nCAPI_RELEASE\n") << path;
    }
}

TEST(CapiBinding, FailedQueriesAnswerTheirError) {
    Unloaded u;
    TestCapi lib;
    ASSERT_EQ(LoadCapi(lib.Path()), 1);
    // The library now fails its queries with this code, and the binding must hand it on unchanged.
    lib.SetQueryResult(0x1109);
    uint8_t buffer[64];
    uint16_t a, b, c, d;
    EXPECT_EQ(GetCapiManufacturer("", 1, buffer), 0x1109u);
    EXPECT_EQ(GetCapiSerialNumber("", 1, buffer), 0x1109u);
    EXPECT_EQ(GetCapiVersion("", 1, &a, &b, &c, &d), 0x1109u);
}

TEST(CapiBinding, VersionKeepsTheLowHalves) {
    Unloaded u;
    TestCapi lib;
    ASSERT_EQ(LoadCapi(lib.Path()), 1);
    // Each value has something in its high half, so a wrong cut would show: 0x10002 becomes 2,
    // 0x20000 becomes 0, 0x30004 becomes 4 and 0x40105 becomes 0x105.
    lib.SetVersion(0x10002, 0x20000, 0x30004, 0x40105);
    uint16_t a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(GetCapiVersion("", 0, &a, &b, &c, &d), 0u);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(d, 0x105);
}

TEST(CapiBinding, SixtyFourApplicationsAtMost) {
    Unloaded u;
    TestCapi lib;
    ASSERT_EQ(LoadCapi(lib.Path()), 1);
    Counter c;
    std::vector<uint16_t> ids;
    // Fills each place the binding has; the ids are kept so that all can be released.
    for (unsigned i = 0; i < kMaxApplications; ++i) {
        uint16_t appl = 0;
        ASSERT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Counter::Callback, &c), 0u) << i;
        ids.push_back(appl);
    }
    // The length of the call log is enough to show whether the library was called again.
    const size_t callsBefore = lib.Calls().size();
    // Set to 99 so that the refused registration visibly resets it to 0.
    uint16_t appl = 99;
    EXPECT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Counter::Callback, &c), info::kTooManyApplications);
    EXPECT_EQ(appl, 0);
    EXPECT_EQ(lib.Calls().size(), callsBefore); // CAPI was not asked
    for (uint16_t id : ids) EXPECT_EQ(ReleaseCapiApplication(id), 0u);
    EXPECT_EQ(lib.Registered(), 0u);
    // An id already released is refused, and so is 0, which belongs to no application.
    EXPECT_EQ(ReleaseCapiApplication(ids[0]), info::kIllegalApplication);
    EXPECT_EQ(ReleaseCapiApplication(0), info::kIllegalApplication);
    // A refused registration leaves the slot free.
    lib.SetRegisterResult(0x1002);
    EXPECT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Counter::Callback, &c), 0x1002u);
    EXPECT_EQ(appl, 0);
}

TEST(CapiBinding, ReleaseWaitsForACallbackUnderWay) {
    Unloaded u;
    TestCapi lib;
    ASSERT_EQ(LoadCapi(lib.Path()), 1);
    // A callback that stays busy for 600 ms. `inside` tells the test when to start the release,
    // `finished` is set only at the end, so it proves that the release waited.
    struct Slow {
        std::atomic<bool> inside{false}, finished{false};
        std::atomic<int> calls{0};
        static void Callback(uint16_t applId, void* context, uint32_t) {
            auto* s = static_cast<Slow*>(context);
            uint8_t* m = nullptr;
            // Takes the message out of the queue, so that the one injected message leads to one
            // callback.
            GetCapiMessage(applId, &m);
            ++s->calls;
            s->inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            s->finished = true;
        }
    } slow;
    uint16_t appl = 0;
    ASSERT_EQ(RegisterCapiApplication("", 4096, 1, 7, 2048, &appl, Slow::Callback, &slow), 0u);
    ASSERT_EQ(lib.Inject(appl, ls::test::CapiMessage(0x8208, appl, 1, 0x101).Word(0x1C).Empty().Build()), 0u);
    // The release must start while the callback is running; before that point the test would prove
    // nothing.
    ASSERT_TRUE(Eventually([&] { return slow.inside.load(); }));
    // The callback takes longer than half a second: the release waits for it
    // rather than ending the wait thread after a fixed time.
    EXPECT_EQ(ReleaseCapiApplication(appl), 0u);
    EXPECT_TRUE(slow.finished);
    EXPECT_EQ(slow.calls, 1);
}

TEST(CapiBinding, AFailedWaitIsReportedOnceAndEndsTheThread) {
    Unloaded u;
    TestCapi lib;
    Counter c;
    const uint16_t appl = LoadAndRegister(lib, c);
    ASSERT_NE(appl, 0);
    // Makes the wait itself fail; the callback then gets the error as its result instead of a
    // message signal.
    lib.FailWait(0x1108);
    ASSERT_TRUE(Eventually([&] { return c.calls == 1; }));
    EXPECT_EQ(c.lastResult, 0x1108u);
    // The thread is gone: a message now is not signalled.
    lib.Inject(appl, ls::test::CapiMessage(0x8208, appl, 1, 0x101).Word(0x1C).Empty().Build());
    // That nothing happens can only be shown by waiting a while; 50 ms gives a wrong callback time
    // to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(c.calls, 1);
    // The application is still registered although its thread has ended, so the release succeeds.
    EXPECT_EQ(ReleaseCapiApplication(appl), 0u);
}

TEST(CapiBinding, TheLastFreeReleasesWhatIsStillRegistered) {
    Unloaded u;
    TestCapi lib;
    Counter c;
    const uint16_t appl = LoadAndRegister(lib, c);
    ASSERT_NE(appl, 0);
    // There was a single load, so this free is the last one and must also release the application.
    // Its id is unknown afterwards.
    EXPECT_TRUE(FreeCapi());
    EXPECT_EQ(lib.Registered(), 0u);
    EXPECT_EQ(ReleaseCapiApplication(appl), info::kIllegalApplication);
}

// The Linux CAPI library of the distribution: it loads through the standard
// name, its calls are adapted, and a machine without ISDN hardware has no
// controller.
TEST(CapiBinding, TheDistributionsLibraryLoadsAndReportsNoController) {
    Unloaded u;
    ASSERT_EQ(LoadCapi(""), 1) << "libcapi20.so.3 is missing (scripts/deps installs libcapi20-3)";
    EXPECT_TRUE(CapiUsesLinuxNames());
    // With no controller the installed check must answer an error, although the library itself
    // loaded.
    EXPECT_NE(CapiInstalled(""), 0u);
    uint8_t profile[64];
    const uint32_t r = GetCapiProfile("", 0, profile);
    // Either the query fails or the controller count in the first octet is 0. The octet is looked
    // at only when the query succeeded, since the buffer is not filled before.
    EXPECT_TRUE(r != 0 || profile[0] == 0) << std::hex << r;
    EXPECT_EQ(SetCapiDeviceName("x"), info::kNoEntryPoint);
}
