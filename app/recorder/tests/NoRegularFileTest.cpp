// The files a recording and a conversion open by their names, when a name
// stands for no regular file: a pipe, a device or a symbolic link put there
// after the start looked, or beside the trace file to convert. Every road
// ends at once with its box that names the file; none waits on the pipe,
// and nothing is written through the link.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "PipeWatch.h"
#include "RecorderMessages.h"
#include "TraceText.h"
#include "Utilities.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

enum class Kind { kPipe, kLinkToFile, kLinkToDevice };

// Puts `kind` in the place of `name` (whatever stood there goes); a link
// points to `target`. Watches a pipe so that a call waiting on it fails
// rather than hangs.
void PutInPlace(const std::string& name, Kind kind, const std::string& target, std::optional<PipeWatch>& watch) {
    ::unlink(name.c_str());
    switch (kind) {
    case Kind::kPipe:
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        watch.emplace(name);
        break;
    case Kind::kLinkToFile: ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0); break;
    case Kind::kLinkToDevice: ASSERT_EQ(::symlink("/dev/null", name.c_str()), 0); break;
    }
}

constexpr const char* kNoRegularFile =
    "the name stands for no regular file (but a pipe, a folder, a device or a symbolic link, say)";

} // namespace

// The start looked at its set and made the three files; while it waits for
// its service, one of them is replaced by a pipe or by a link to another
// file. The session's open refuses it as the start would have: the box
// names it, the set stays the next one, nothing waits, and the file the
// link points to is as it was. Also a report that no text goes to (only the
// binary file is kept), which the open only empties.
TEST(NoRegularFile, AFileOfTheSetReplacedAfterTheStartLookedRefusesTheStart) {
    const struct Case {
        const char* name;
        const char* file;
        Kind kind;
        uint16_t saveMode;
    } cases[] = {
        {"the .pro a pipe", "report1.pro", Kind::kPipe, TraceSession::kNormal},
        {"the .txt a link to a file", "report1.txt", Kind::kLinkToFile, TraceSession::kNormal},
        {"the trace file a pipe", "report1.cdm", Kind::kPipe, TraceSession::kNormal},
        {"the trace file a link to a file", "report1.cdm", Kind::kLinkToFile, TraceSession::kNormal},
        {"an unwritten report a pipe", "report1.pro", Kind::kPipe, TraceSession::kBinaryOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        f.settings.saveMode = c.saveMode;
        Gate gate;
        f.sources.nextLink.loginGate = &gate;
        const std::string name = f.dir.File(c.file), elsewhere = f.dir.Write("elsewhere", Bytes{'x'});
        f.Open();
        PostMessage(f.W(), msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        ASSERT_TRUE(gate.WaitForCaller());
        std::optional<PipeWatch> watch;
        PutInPlace(name, c.kind, elsewhere, watch);
        const auto start = std::chrono::steady_clock::now();
        gate.Open();
        ASSERT_TRUE(WaitForStart(*f.window));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLateWake) << "the start waited";
        EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{
                                    "The connection to the trace service cannot be opened.\nThe report file " + name +
                                    " is no regular file (but a pipe, a folder, a device or a symbolic link, "
                                    "say); a recording does not write into it. Remove it, or choose another "
                                    "folder of the report sets in Options / Program options."});
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_TRUE(f.Start());
        EXPECT_EQ(f.settings.reportNumber, 1);
        EXPECT_EQ(FileBytes(elsewhere), Bytes{'x'});
        f.window.reset(); // before the watch ends
    }
}

// A conversion whose report beside the trace file is a pipe or a link, or
// whose trace file is a pipe or a device: the convert command's box names
// the file, in the window's language, at once; the reports of an earlier
// conversion stay as they were, and the file a link points to too.
TEST(NoRegularFile, AConversionRefusesReportsAndTraceFilesThatAreNoRegularFiles) {
    enum Place { kPro, kTxt, kInput };
    const struct Case {
        const char* name;
        Place place;
        Kind kind;
        bool german;
    } cases[] = {
        {"the .pro a pipe", kPro, Kind::kPipe, false},
        {"the .txt a link to a file", kTxt, Kind::kLinkToFile, false},
        {"the .pro a link to a device", kPro, Kind::kLinkToDevice, false},
        {"the trace file a pipe", kInput, Kind::kPipe, false},
        {"the trace file a device", kInput, Kind::kLinkToDevice, false},
        {"the trace file a pipe, in German", kInput, Kind::kPipe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        if (c.german) f.UseGerman();
        const std::string input = f.dir.WriteCdm(StoredRecording(), "stored.cdm");
        const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
        const std::string elsewhere = f.dir.Write("elsewhere", Bytes{'x'});
        for (const std::string& report : {pro, txt}) f.dir.Write(report.substr(f.dir.Path().size() + 1), Bytes{'e'});
        const std::string& name = c.place == kPro ? pro : c.place == kTxt ? txt : input;
        std::optional<PipeWatch> watch;
        PutInPlace(name, c.kind, elsewhere, watch);
        f.Open();
        f.ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        const auto start = std::chrono::steady_clock::now();
        f.Command(cmd::kConvertTraceFile);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLateWake) << "the conversion waited";
        const std::string box =
            c.german ? "Die Tracedatei kann nicht umgewandelt werden.\nDie Tracedatei " + name +
                           " kann nicht gelesen werden: der Name steht f\xfcr keine gew\xf6hnliche Datei (sondern etwa "
                           "eine Pipe, einen Ordner, ein Ger\xe4t oder einen symbolischen Link)."
            : c.place == kInput ? "The trace file cannot be converted.\nThe trace file " + name +
                                      " cannot be read: " + kNoRegularFile + "."
                                : "The trace file cannot be converted.\nThe report " + name +
                                      " cannot be written: " + kNoRegularFile + ".";
        EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{box});
        EXPECT_EQ(f.window->Conversion(), nullptr);
        for (const std::string& report : {pro, txt}) {
            if (report != name) {
                EXPECT_EQ(FileBytes(report), Bytes{'e'}) << report;
            }
        }
        EXPECT_EQ(FileBytes(elsewhere), Bytes{'x'});
        f.window.reset(); // before the watch ends
    }
}
