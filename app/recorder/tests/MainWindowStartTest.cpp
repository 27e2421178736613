// A start of the main window's that fails: its box says why, in the
// window's language, and the report set of an earlier recording stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "PipeWatch.h"
#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "UiLanguage.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

// A start that fails says why and leaves no session; it takes no report set,
// and the set's files of an earlier recording stay as they were, byte for
// byte (the files the start made go again).
TEST(MainWindowStart, StartsThatFailShowTheirBoxAndLeaveTheEarlierSet) {
    using End = TraceLinkSource::LoginEnd;
    struct Case {
        uint16_t type;
        uint16_t isdn, app;
        bool linkConnects;
        uint32_t box;
        std::string why; // the box's second line
        uint16_t loginResult = 0;
        const char* device = "\\\\.\\ISDN1";
        End loginEnd = End::kUnknown;
    } cases[] = {
        {kRemoteService, 0, 0, true, 3813, ""}, // both filter levels 0
        {kRemoteService, 1, 1, false, 3820,
         "The trace service at 10.0.0.1, port 18246, cannot be reached: the connection was refused."},
        {kRemoteService, 1, 1, true, 3820, "The trace service refused the login (status 5).", 5},
        // The client's own codes, and a refusal whose status is one of them.
        {kRemoteService, 1, 1, true, 3820, "The trace service did not answer the login within 5 seconds.", 10},
        {kRemoteService, 1, 1, true, 3820, "The trace service closed the connection without answering the login.", 10,
         "\\\\.\\ISDN1", End::kChannelClosed},
        {kRemoteService, 1, 1, true, 3820, "The trace service answered the login with a malformed message.", 6},
        {kRemoteService, 1, 1, true, 3820, "The trace service is busy with another request; try again later.", 8},
        {kRemoteService, 1, 1, true, 3820, "The trace service refused the login (status 10).", 10, "\\\\.\\ISDN1",
         End::kRefused},
        {kRemoteService, 1, 1, true, 3820,
         "The trace service has no trace source named \"ISDN2\". Choose the source in the configuration wizard "
         "(File menu), or name it as CapiDeviceName in the [Capi] section of the settings.",
         0, "\\\\.\\ISDN2"},
        {kRemoteService, 1, 1, true, 3820,
         "No trace source is chosen. Choose it in the configuration wizard (File menu), or name it as "
         "CapiDeviceName in the [Capi] section of the settings.",
         0, ""},
        {kCapiWithDeviceLogin, 1, 1, true, 0, ""}, // CAPI open refused: 3816 (below)
        {kNoConnection, 1, 1, true, 3817, ""},     // connection type 0 (switch D0 or D9): no source to start
    };
    for (const Case& c : cases) {
        MainWindowFixture f;
        f.settings.connectionType = c.type;
        f.settings.isdnFilterLevel = c.isdn;
        f.settings.appFilterLevel = c.app;
        std::snprintf(f.settings.devicePath, sizeof f.settings.devicePath, "%s", c.device);
        f.sources.nextLink.connects = c.linkConnects ? 1 : 0;
        f.sources.nextLink.loginResult = c.loginResult;
        f.sources.nextLink.loginEnd = c.loginEnd;
        f.sources.nextCapi.openResult = c.type == kCapiWithDeviceLogin ? 0x1009 : 0;
        // Two files of set 1 from an earlier recording; the .pro is made by the start.
        const Bytes trace = {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0x00, 0x00};
        const Bytes txt = {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'};
        f.dir.Write("report1.cdm", trace);
        f.dir.Write("report1.txt", txt);
        f.settings.overwrite = 1; // no question for them
        f.Open();
        f.Command(cmd::kStartRecording);
        // Nothing the start left running adds a box afterwards.
        ls::test::PumpUntil([] { return false; }, 30);
        const uint32_t box = c.box ? c.box : 3816;
        ASSERT_EQ(f.ui.Boxes().size(), 1u) << c.type << ": " << f.ui.Boxes().back().text;
        // Box 3813 names the level as its column does.
        const std::string first =
            box == 3813 ? "Both filter levels are \"Off\": there is nothing to record." : f.T(box);
        EXPECT_EQ(f.ui.Boxes()[0].text, first + (c.why.empty() ? "" : "\n" + c.why)) << c.type;
        EXPECT_EQ(FileBytes(f.dir.File("report1.cdm")), trace) << c.why;
        EXPECT_EQ(FileBytes(f.dir.File("report1.txt")), txt) << c.why;
        EXPECT_FALSE(PathExists(f.dir.File("report1.pro").c_str())) << c.why;
        EXPECT_EQ(f.ui.Boxes()[0].owner, f.W()) << c.type; // the pre-check's boxes too
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.FilterButtons(), 1);
        EXPECT_TRUE(f.Start());
        EXPECT_FALSE(f.StopButton());
        EXPECT_EQ(f.Status(), "");
        EXPECT_EQ(GetWindowText(f.W()), "TavrinTRACE");
        EXPECT_EQ(f.settings.reportNumber, 1) << c.why; // the next start takes the same set
    }
}

// The German window says why in German, the system's reason too.
TEST(MainWindowStart, TheGermanWindowSaysTheReasonInGerman) {
    MainWindowFixture f;
    f.UseGerman();
    f.sources.nextLink.connects = 0; // refused
    f.Open();
    f.Command(cmd::kStartRecording);
    ASSERT_EQ(f.ui.Boxes().size(), 1u);
    EXPECT_EQ(f.ui.Boxes()[0].text, "Die Verbindung zum Tracedienst kann nicht ge\xf6"
                                    "ffnet werden.\nDer Tracedienst an 10.0.0.1, Port 18246, ist nicht erreichbar: "
                                    "die Verbindung wurde abgelehnt.");
    EXPECT_EQ(f.ui.Boxes()[0].caption, "Fehler");
    EXPECT_EQ(f.window->Recording(), nullptr);
}

// A file of the set that is there as anything but a regular file (a pipe, a
// link, a folder) refuses the start with a box that names it, at once: it is
// looked at, not opened, so nothing waits for a writer of the pipe. The
// files the start made are gone again, and the set stays the next one.
TEST(MainWindowStart, AReportFileThatIsNoRegularFileRefusesTheStartAtOnce) {
    enum class Kind { kPipe, kLinkToPipe, kFolder, kLinkToFile };
    const struct Case {
        const char* name;
        Kind kind;
        const char* file; // of set 1
    } cases[] = {
        {"a pipe", Kind::kPipe, "report1.pro"},
        {"a link to a pipe", Kind::kLinkToPipe, "report1.txt"},
        {"a folder", Kind::kFolder, "report1.cdm"},
        {"a link to a regular file", Kind::kLinkToFile, "report1.cdm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const std::string name = f.dir.File(c.file), pipe = f.dir.File("pipe");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        switch (c.kind) {
        case Kind::kPipe: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case Kind::kLinkToPipe: ASSERT_EQ(::symlink(pipe.c_str(), name.c_str()), 0); break;
        case Kind::kFolder: ASSERT_EQ(::mkdir(name.c_str(), 0700), 0); break;
        case Kind::kLinkToFile:
            ASSERT_EQ(::symlink(f.dir.Write("elsewhere", Bytes{'x'}).c_str(), name.c_str()), 0);
            break;
        }
        f.Open();
        const PipeWatch watch(c.kind == Kind::kPipe ? name : pipe);
        const auto start = std::chrono::steady_clock::now();
        f.Command(cmd::kStartRecording);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLateWake) << "the start waited";
        ASSERT_EQ(f.ui.Boxes().size(), 1u);
        EXPECT_EQ(f.ui.Boxes()[0].text,
                  "The report file " + name +
                      " is no regular file (but a pipe, a folder, a device or a symbolic link, say); a recording does "
                      "not write into it. Remove it, or choose another folder of the report sets in Options / "
                      "Program options.");
        EXPECT_EQ(f.ui.Boxes()[0].caption, "Error");
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_TRUE(f.Start());
        EXPECT_EQ(f.settings.reportNumber, 1);
        for (const char* made : {"report1.pro", "report1.txt", "report1.cdm"}) {
            EXPECT_TRUE(f.dir.File(made) == name || !PathExists(f.dir.File(made).c_str())) << made;
        }
        if (c.kind == Kind::kLinkToFile) {
            EXPECT_EQ(FileBytes(f.dir.File("elsewhere")), Bytes{'x'});
        }
    }
}
