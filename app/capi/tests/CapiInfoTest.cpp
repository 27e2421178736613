/*
 * Checks the one-call queries that open CAPI, read a version, serial number or profile, and close
 * it again. A test library supplies the answers and a headless user interface collects the message
 * boxes, so both the texts and the reported failures can be compared. The checks on registered
 * applications and on the entry point count make sure that a query leaves nothing open behind it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CapiAccess.h"
#include "CapiBinding.h"
#include "HeadlessBackend.h"
#include "TestCapiLibrary.h"

using namespace ls::capi;
using ls::test::TestCapi;

namespace {

// Installs itself as the user interface while it lives, so that boxes are recorded instead of
// shown, and takes itself out again at the end. Only one should be alive at a time.
struct Headless : ls::ui::HeadlessBackend {
    Headless() { ls::ui::SetBackend(this); }
    ~Headless() override { ls::ui::SetBackend(nullptr); }
};

} // namespace

TEST(CapiInfo, VersionTexts) {
    TestCapi lib;
    Headless ui;
    // Two ways of writing the same minor version: 15 is 1 and 5 by tens, 105 is 1 and 5 by
    // hundreds. Both must read "v3.1 (rev.05)".
    for (uint32_t minor : {15u, 105u}) {
        lib.SetVersion(2, 0, 3, minor);
        std::string manufacturer, capi;
        // The result packs the manufacturer's major number into the high word and the raw minor
        // into the low one: 3 and 15 give 0x3000F.
        EXPECT_EQ(GetCapiVersionText(1, manufacturer, capi, lib.Path(), "", true), 3u << 16 | minor);
        EXPECT_EQ(manufacturer, "v3.1 (rev.05)") << minor;
        EXPECT_EQ(capi, "v2.0");
    }
    // A minor below ten has no tens, so 7 reads as version 4.0, revision 07.
    lib.SetVersion(2, 0, 4, 7);
    std::string manufacturer, capi;
    GetCapiVersionText(1, manufacturer, capi, lib.Path(), "", true);
    EXPECT_EQ(manufacturer, "v4.0 (rev.07)");
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(lib.Registered(), 0u); // the access of the query is gone again
}

TEST(CapiInfo, SerialNumberAndProfile) {
    TestCapi lib;
    Headless ui;
    std::string serial;
    EXPECT_EQ(GetCapiSerialNumberText(1, serial, lib.Path(), "", true), 1);
    EXPECT_EQ(serial, "1234567");
    // Two controllers, the second with 30 channels. The profile of controller 2 therefore starts
    // with the count 2 and has 30 at offset 2.
    lib.SetControllers({2, 30});
    uint8_t profile[64];
    GetCapiProfileInfo(2, profile, lib.Path(), "", true);
    EXPECT_EQ(profile[0], 2);
    EXPECT_EQ(profile[2], 30);
    EXPECT_TRUE(ui.Boxes().empty());
    // Opening the access registers an application that asks for the monitor.
    EXPECT_EQ(lib.PutCommands(), (std::vector<uint16_t>{0x80FF, 0x80FF}));

    // Only the profile query of controller 2 fails now; opening still works, so the box names the
    // failed call and not a missing interface.
    lib.SetProfileResult(2, 0x2002);
    GetCapiProfileInfo(2, profile, lib.Path(), "", true);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "No CAPI_GET_PROFILE !");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error - GetProfile");
    EXPECT_EQ(ui.Boxes()[0].style, ls::ui::mb::kIconWarning);
}

TEST(CapiInfo, FailuresShowTheirBoxesWhenAsked) {
    Headless ui;
    uint8_t profile[64];
    // Filled with 0xEE so that the check for 64 zeros proves that a failed query clears the
    // buffer.
    std::memset(profile, 0xEE, sizeof profile);
    GetCapiProfileInfo(1, profile, LS_TESTCAPI_INCOMPLETE, "", false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(profile), 64), std::string(64, '\0'));
    EXPECT_TRUE(ui.Boxes().empty());
    std::string serial, manufacturer, capi;
    GetCapiProfileInfo(1, profile, LS_TESTCAPI_INCOMPLETE, "", true);
    EXPECT_EQ(GetCapiSerialNumberText(1, serial, LS_TESTCAPI_INCOMPLETE, "", true), 0);
    EXPECT_EQ(GetCapiVersionText(1, manufacturer, capi, LS_TESTCAPI_INCOMPLETE, "", true), 0u);
    // Three boxes for the three calls that asked for them; the first call passed false and stayed
    // silent.
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].text, "No such CAPI Interface!");
    EXPECT_EQ(ui.Boxes()[0].caption, "Error - GetProfile");
    EXPECT_EQ(ui.Boxes()[1].caption, "Error - GetSerialNumber");
    EXPECT_EQ(ui.Boxes()[2].caption, "Error - GetVersion");
    EXPECT_EQ(ui.Boxes()[2].owner, ls::ui::kNoWindow);
    EXPECT_EQ(CapiEntryPointCount(), 0);
}

TEST(CapiInfo, OpenTestsAndCounts) {
    EXPECT_EQ(CapiEntryPointCount(LS_TESTCAPI_EXT, ""), 8);
    EXPECT_EQ(CapiEntryPointCount(LS_TESTCAPI_STD, ""), 1);
    EXPECT_EQ(CapiEntryPointCount(LS_TESTCAPI_INCOMPLETE, ""), 0);
    EXPECT_EQ(CapiOpenTest(LS_TESTCAPI_STD, ""), 0);
    // A library that cannot be used gives 0xFFFE, unlike an error from CAPI itself as in the last
    // case.
    EXPECT_EQ(CapiOpenTest(LS_TESTCAPI_INCOMPLETE, ""), 0xFFFE);
    // The standard name: the distribution's library, which finds no CAPI
    // here (not installed, 0x1009, raised to 0x1109).
    EXPECT_EQ(CapiOpenTest("", ""), 0x1109);
    // Each call above loaded a library for itself and must have freed it again.
    EXPECT_EQ(CapiEntryPointCount(), 0);
}
