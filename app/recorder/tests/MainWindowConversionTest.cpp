// The convert command beside a recording: a conversion never writes over the
// reports of the recording that runs or is being closed, however its path
// names them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "MainWindowFixture.h"
#include "RecorderMessages.h"
#include "TraceText.h"
#include "Waits.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

// Ctrl+K on the set of the recording that runs, stops, is being closed with
// records left, or that an automatic restart took: the box says why, no
// conversion starts, and the recording's files stay as its own writers left
// them, so that its .pro holds each record once when it has ended. The same
// file through a linked folder or a ".." is the same report, and so is the
// file where it is now, its folder or the set's files renamed meanwhile (the
// box names the recording there).
TEST(MainWindowConversion, TheRecordingsOwnSetIsNotConverted) {
    enum class Road { kRecording, kStopping, kClosing, kRestarted };
    enum class Spelling { kAsRecorded, kLinkedFolder, kDotDot, kRenamedFolder, kRenamedFiles };
    const struct Case {
        const char* name;
        Road road;
        Spelling spelling;
    } cases[] = {
        {"recording", Road::kRecording, Spelling::kAsRecorded},
        {"recording, through a linked folder", Road::kRecording, Spelling::kLinkedFolder},
        {"stopping, through ..", Road::kStopping, Spelling::kDotDot},
        {"closing with records left", Road::kClosing, Spelling::kAsRecorded},
        {"closing, through a linked folder", Road::kClosing, Spelling::kLinkedFolder},
        {"restarted by the CAPI connection's end", Road::kRestarted, Spelling::kDotDot},
        {"recording, its folder renamed", Road::kRecording, Spelling::kRenamedFolder},
        {"closing, its files renamed", Road::kClosing, Spelling::kRenamedFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        const bool renamed = c.spelling == Spelling::kRenamedFolder || c.spelling == Spelling::kRenamedFiles;
        // A data folder of its own, which the renamed folder is.
        const std::string data = renamed ? f.dir.File("data") : f.dir.Path();
        if (renamed) {
            ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
            std::snprintf(f.settings.dataPath, sizeof f.settings.dataPath, "%s", data.c_str());
        }
        FakeLink* link = nullptr;
        if (c.road == Road::kClosing) {
            link = f.StartWithFullQueue(1234);
        } else {
            if (c.road == Road::kRestarted) f.settings.connectionType = kCapiOther;
            f.Open();
            f.Command(cmd::kStartRecording);
            link = f.sources.link;
        }
        ASSERT_NE(f.window->Recording(), nullptr);
        for (uint32_t i = 0; link && i < 40; ++i) link->Deliver(7, LiveFrame(i));
        if (c.road == Road::kStopping) {
            f.ui.AnswerBox(mb::kIdYes);
            f.Command(cmd::kStopRecording);
            ASSERT_EQ(f.window->Life().Phase(), RecordingPhase::kStopAsked);
        }
        if (c.road == Road::kClosing) {
            ASSERT_TRUE(f.StopToTheClose(*link));
        }
        if (c.road == Road::kRestarted) {
            PostMessage(f.W(), wm::kSourceEvent, 0, LParam(new SourceEvent{SourceEvent::kDisconnected, nullptr}));
            PumpPending();
            ASSERT_NE(f.window->Recording(), nullptr);
        }
        const int set = c.road == Road::kRestarted ? 2 : 1;
        const std::string stem = "report" + std::to_string(set);
        const std::string trace = data + "/" + stem + ".cdm";
        ASSERT_EQ(f.window->State().reports.trace, trace);
        std::string folder = data, converted = stem; // what the conversion is given
        if (c.spelling == Spelling::kLinkedFolder) {
            folder = f.dir.File("linked");
            ASSERT_EQ(::symlink(f.dir.Path().c_str(), folder.c_str()), 0);
        } else if (c.spelling == Spelling::kDotDot) {
            ASSERT_EQ(::mkdir(f.dir.File("sub").c_str(), 0700), 0);
            folder = f.dir.File("sub/..");
        } else if (c.spelling == Spelling::kRenamedFolder) {
            folder = f.dir.File("moved");
            ASSERT_EQ(std::rename(data.c_str(), folder.c_str()), 0);
        } else if (c.spelling == Spelling::kRenamedFiles) {
            converted = "saved";
            for (const char* ext : {".pro", ".txt", ".cdm"})
                ASSERT_EQ(std::rename((data + "/" + stem + ext).c_str(), (data + "/saved" + ext).c_str()), 0);
        }
        // Where the recording's files are now.
        const std::string now = renamed ? folder + "/" + converted : trace.substr(0, trace.size() - 4);
        const std::vector<std::string> files = {now + ".pro", now + ".txt", now + ".cdm"};
        std::vector<std::string> before;
        for (const std::string& file : files) before.push_back(FileText(file));
        const size_t boxes = f.ui.Boxes().size();

        f.ui.AnswerFileDialog(FileDialogResult{true, folder + "/" + converted + ".cdm", 0});
        f.Command(cmd::kConvertTraceFile);
        const std::vector<std::string> all = f.BoxTexts();
        const std::vector<std::string> said(all.begin() + long(boxes), all.end());
        EXPECT_EQ(said, std::vector<std::string>{"The report " + folder + "/" + converted +
                                                 ".pro would replace a report of the recording into " +
                                                 (renamed ? now + ".cdm" : trace) +
                                                 ", which has not ended and writes its reports itself; nothing was "
                                                 "converted."});
        EXPECT_TRUE(!said.empty() && f.ui.Boxes().back().caption == "Error");
        EXPECT_EQ(f.window->Conversion(), nullptr);
        PumpUntil([&] { return f.window->Conversion() == nullptr; }); // a conversion that ran would end by now
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(FileText(files[i]), before[i]) << files[i];
        // The recording writes on where its files are now; back under their names, they are compared below.
        for (uint32_t i = 40; link && c.road == Road::kRecording && i < 50; ++i) link->Deliver(7, LiveFrame(i));
        if (c.spelling == Spelling::kRenamedFolder) {
            ASSERT_EQ(std::rename(folder.c_str(), data.c_str()), 0);
        }
        if (c.spelling == Spelling::kRenamedFiles) {
            for (const char* ext : {".pro", ".txt", ".cdm"})
                ASSERT_EQ(std::rename((data + "/saved" + ext).c_str(), (data + "/" + stem + ext).c_str()), 0);
        }

        // The recording ends: its reports hold what its trace file holds, once.
        if (c.road == Road::kClosing) {
            link->ReleaseDisconnect();
        } else if (c.road != Road::kStopping) {
            f.ui.AnswerBox(mb::kIdYes);
            f.Command(cmd::kStopRecording);
        }
        f.Ticks(21);
        ASSERT_TRUE(PumpUntil([&] { return f.window->Recording() == nullptr; }));
        const Reports want = ExpectedReports(trace, OptionSetOf(f.settings.trace), false);
        EXPECT_EQ(FileText(data + "/" + stem + ".pro"), want.pro);
        EXPECT_EQ(FileText(data + "/" + stem + ".txt"), want.txt);
    }
}

// The other way round: a start onto the set that a conversion still reads
// and writes (the report number has come round to it) is refused with a box
// until the conversion has told its end; the conversion's reports are its
// own, and the start after its end records into the set as ever.
TEST(MainWindowConversion, AStartOntoTheSetBeingConvertedWaitsForTheConversionsEnd) {
    MainWindowFixture f;
    f.settings.overwrite = 1;
    const std::string input = f.dir.WriteCdm(StoredRecording(), "report1.cdm");
    f.Open();
    f.ui.AnswerFileDialog(FileDialogResult{true, input, 0});
    f.window->ConvertTraceFile(); // its end is told once the window's messages are taken
    ASSERT_NE(f.window->Conversion(), nullptr);
    // Also once its reports are in place and its thread is at its end: the
    // conversion has ended when the window has taken its end.
    const Reports converted = ExpectedReports(input, OptionSetOf(f.settings.trace), false);
    ASSERT_TRUE(PollUntil([&] {
        return FileText(f.dir.File("report1.pro")) == converted.pro &&
               FileText(f.dir.File("report1.txt")) == converted.txt;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the thread's last steps
    f.window->StartRecording();
    EXPECT_EQ(f.window->Recording(), nullptr);
    EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{"The conversion of " + input +
                                                     " uses the files of report set 1; a recording into that set "
                                                     "can start once the conversion has ended."});
    EXPECT_EQ(f.settings.reportNumber, 1);
    EXPECT_TRUE(f.Start());
    ASSERT_TRUE(WaitForBox(f.ui, 2));
    EXPECT_EQ(f.ui.Boxes()[1].text, "The conversion has ended. The reports are in:\n" + f.dir.File("report1.pro") +
                                        "\n" + f.dir.File("report1.txt"));
    EXPECT_EQ(FileText(f.dir.File("report1.pro")), converted.pro);
    EXPECT_EQ(FileText(f.dir.File("report1.txt")), converted.txt);

    f.Command(cmd::kStartRecording);
    ASSERT_NE(f.window->Recording(), nullptr);
    for (uint32_t i = 0; i < 10; ++i) f.sources.link->Deliver(7, LiveFrame(i));
    f.ui.AnswerBox(mb::kIdYes);
    f.Command(cmd::kStopRecording);
    f.Ticks(21);
    ASSERT_EQ(f.window->Recording(), nullptr);
    const Reports recorded = ExpectedReports(f.dir.File("report1.cdm"), OptionSetOf(f.settings.trace), false);
    EXPECT_EQ(FileText(f.dir.File("report1.pro")), recorded.pro);
}

// A trace file damaged part way (its last record cut short) is converted up
// to the damage, and its reports end with the line that says so: box 3889
// then also says that the trace file ended in an error, with the warning
// icon; a whole file's box says nothing of it. In either language.
TEST(MainWindowConversion, TheEndBoxSaysWhenTheTraceFileEndedInAnError) {
    const struct Case {
        const char* name;
        bool damaged;
        bool german;
    } cases[] = {{"whole", false, false}, {"damaged", true, false}, {"damaged, in German", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        if (c.german) f.UseGerman();
        const std::vector<Bytes> records = StoredRecording();
        Bytes file;
        for (size_t i = 0; i < (c.damaged ? 6 : records.size()); ++i)
            file.insert(file.end(), records[i].begin(), records[i].end());
        if (c.damaged) file.insert(file.end(), records[6].begin(), records[6].end() - 5); // the damage
        const std::string input = f.dir.Write("stored.cdm", file);
        const std::string pro = f.dir.File("stored.pro"), txt = f.dir.File("stored.txt");
        f.Open();
        f.ui.AnswerFileDialog(FileDialogResult{true, input, 0});
        f.window->ConvertTraceFile();
        ASSERT_TRUE(WaitForBox(f.ui, 1));
        const std::string ended = c.german ? "Die Umwandlung ist beendet. Die Berichte stehen in:\n" + pro + "\n" + txt
                                           : "The conversion has ended. The reports are in:\n" + pro + "\n" + txt;
        const std::string inError =
            !c.damaged ? ""
            : c.german ? "\n\nDie Tracedatei " + input +
                             " endet mit einem Fehler: ein Eintrag dort ist besch\xe4"
                             "digt oder abgeschnitten. "
                             "Die Berichte enthalten, was davor steht, und " +
                             pro + " endet mit der Zeile, die den Fehler nennt."
                       : "\n\nThe trace file " + input +
                             " ends in an error: a record there is damaged or cut short. The reports hold what comes "
                             "before it, and " +
                             pro + " ends with the line that names the error.";
        EXPECT_EQ(f.ui.Boxes()[0].text, ended + inError);
        EXPECT_EQ(f.ui.Boxes()[0].style & mb::kIconMask, c.damaged ? mb::kIconWarning : mb::kIconInformation);
        // The .pro report ends with that line (the trace's own words).
        const std::string report = FileText(pro);
        const std::string last = "Error loading data part (Unknown)";
        EXPECT_EQ(report.find(last) != std::string::npos, c.damaged) << report.substr(report.size() - 200);
        EXPECT_EQ(FileText(txt).find(last), std::string::npos); // the .txt holds none of it
    }
}
