// A registry made by another generation of the library disables this one.
#include "LinkFixture.h"

using namespace linktest;

namespace {

// Each test plants a registry object under the fixture's names, loads the library so that it meets
// that object, compares what it prints to stderr, and then checks that it refuses to work.
class VersionConflictTest : public LinkTest {
protected:
    // Set in the constructor because gtest runs SetUp after it; loading any earlier would come
    // before the planted object.
    VersionConflictTest() { deferLoad = true; }

    // Calls that return a status all give 0xE00C. ServiceAt and KernelInstalled give 0,
    // InstallKernel gives 255, and Version still answers.
    void ExpectDisabled() {
        // Starts nonzero so that the 0 expected after Register proves the handle was cleared.
        uint32_t h = 5;
        char buf[8];
        uint32_t length = sizeof buf;
        EXPECT_EQ(api.Register(&h, 0, "x", 0), 0xE00Cu);
        EXPECT_EQ(h, 0u);
        // No link was ever registered here, yet the answer is 0xE00C and not 0xE002: being
        // disabled takes precedence over a bad handle.
        EXPECT_EQ(api.Release(0x00010001), 0xE00Cu);
        EXPECT_EQ(api.Find(200, &h, nullptr, nullptr), 0xE00Cu);
        EXPECT_EQ(api.Get(0x00010001, nullptr, buf, &length), 0xE00Cu);
        EXPECT_EQ(api.Send(0x00010001, 0x00020002, "x", 1), 0xE00Cu);
        EXPECT_EQ(api.Chk(0x00010001), 0xE00Cu);
        EXPECT_EQ(api.SetFlags(0x00010001, 1), 0xE00Cu);
        EXPECT_EQ(api.ServiceAt(1), 0u);
        EXPECT_EQ(api.KernelInstalled(), 0u);
        EXPECT_EQ(api.InstallKernel("/bin/true", 0), 255u);
        EXPECT_EQ(api.Version(), 0x01010100u);
    }
};

const char kCaption[] = "ERROR: QK32ACC.DLL v1.1 (rev.01)    \n";

TEST_F(VersionConflictTest, OlderGenerationPresent) {
    ls::platform::SharedMemory old;
    // Nothing is written into the object; its presence under this name is enough to be reported as
    // v1.0 (rev.01).
    ASSERT_TRUE(old.OpenOrCreate(names, "QDL/IPC_DEMON", 64));
    std::string out = LoadCatchingStderr();
    EXPECT_EQ(out, std::string(kCaption) + "Fehler\t: DLL kann nicht geladen werden !\n"
                                           "Grund\t: Es ist bereits die Version v1.0 (rev.01) dieser DLL aktiv.\n\n"
                                           "\t- Benutzen Sie nur die neuere Version der DLL !\n\n\n"
                                           "error\t: DLL not loaded !\n"
                                           "cause\t: the DLL Version v1.0 (rev.01) is already installed.\n\n"
                                           "\t- Please use only the latest Version of the DLL !\n");
    ExpectDisabled();
    ls::platform::SharedMemory::Remove(names, "QDL/IPC_DEMON");
}

TEST_F(VersionConflictTest, OtherInterfaceVersion) {
    ls::platform::SharedMemory info;
    ASSERT_TRUE(info.OpenOrCreate(names, "QDL/IPC_DEMON/DLLINFO", 12));
    // The version reads byte by byte: 02, 03, 04, 05 becomes v2.3 (rev.04)b5. This library's own
    // 0x01010100 ends in 00 and shows no b suffix.
    ls::link::DllInfo other{0x02030405, 4, 1, 20, 0};
    std::memcpy(info.Data(), &other, sizeof other);
    std::string out = LoadCatchingStderr();
    // "v2.3 (rev.04)b5" makes the text 300 characters long: the last one is cut.
    EXPECT_EQ(out, std::string(kCaption) + "Fehler\t: DLL kann nicht geladen werden !\n"
                                           "Grund\t: Es ist bereits die Version v2.3 (rev.04)b5 dieser DLL aktiv.\n\n"
                                           "\t- Benutzen Sie nur die neuere Version der DLL !\n\n\n"
                                           "error\t: DLL not loaded !\n"
                                           "cause\t: the DLL Version v2.3 (rev.04)b5 is already installed.\n\n"
                                           "\t- Please use only the latest Version of the DLL \n");
    ExpectDisabled();
    ls::platform::SharedMemory::Remove(names, "QDL/IPC_DEMON/DLLINFO");
}

} // namespace
