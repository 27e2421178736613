// The main window when a report or the trace file can no longer grow: the
// conversion stops and says why, the recording says so in the status bar and
// ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MainWindowFixture.h"
#include "RecorderMessages.h"
#include "SmallDisk.h"
#include "TraceText.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

// A report that cannot be written stops the conversion: the error box names
// the report and the system's reason instead of saying the conversion ended.
// Refused at its first write or later, a conversion cut short leaves the
// earlier reports of its name as they were, byte for byte, and nothing
// beside them; the later refusal's box says that nothing was put in place.
// (A file-size limit stands for the full disk.)
TEST(MainWindowFullDisk, ConversionStoppedByAReportThatCannotBeWrittenSaysWhy) {
    EnvValue stand("LS_SMALL_DISK", "limit");
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "refused later" : "refused at the first write");
        const int status = RunOnSmallDisk(1 << 20, [later](SmallDisk& disk) {
            setenv("TMPDIR", disk.Path().c_str(), 1);
            MainWindowFixture f;
            f.Open();
            // Later: the reports may grow to the input's size, which is less
            // than their text and more than their first writes.
            std::vector<Bytes> records = StoredRecording();
            for (uint32_t i = 0; later && i < 20000; ++i) records.insert(records.end() - 1, LiveFrame(i));
            const std::string input = f.dir.WriteCdm(records, "stored.cdm");
            const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
            const Bytes earlierPro = {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'}, earlierTxt = {'t', 'e', 'x', 't'};
            f.dir.Write("stored.pro", earlierPro);
            f.dir.Write("stored.txt", earlierTxt);
            if (later) disk.Fill(input, 0);
            else disk.Fill();
            f.ui.AnswerFileDialog(FileDialogResult{true, input, 0});
            f.Command(cmd::kConvertTraceFile);
            EXPECT_TRUE(WaitForBox(f.ui, 1));
            disk.Clear();
            // Either way the box says that the earlier reports stay.
            const std::string reason = " cannot be written: the file is too large.\nNothing of the conversion was "
                                       "put in place: the earlier reports " +
                                       pro + " and " + txt + " stay as they were.";
            const auto boxes = f.ui.Boxes();
            EXPECT_TRUE(boxes.size() == 1 && (boxes[0].text == "The report " + pro + reason ||
                                              boxes[0].text == "The report " + txt + reason))
                << (boxes.empty() ? "" : boxes[0].text);
            EXPECT_TRUE(!boxes.empty() && boxes[0].caption == f.T(2201));
            EXPECT_EQ(f.window->Conversion(), nullptr);
            EXPECT_EQ(FileBytes(pro), earlierPro);
            EXPECT_EQ(FileBytes(txt), earlierTxt);
            size_t files = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.dir.Path())) ++files;
            EXPECT_EQ(files, 3u); // the input and the two reports, nothing beside them
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        EXPECT_EQ(status, 0);
    }
}

// While the trace file takes no record the status bar says so and counts
// them; a disk that does not clear stops the recording without question,
// and a box says why. (A file-size limit stands for the full disk.)
TEST(MainWindowFullDisk, FullDiskShowsInTheStatusBarAndEndsTheRecording) {
    EnvValue stand("LS_SMALL_DISK", "limit");
    const int status = RunOnSmallDisk(1 << 20, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        MainWindowFixture f;
        const std::string trace = f.dir.File("report1.cdm");
        f.Open();
        f.Command(cmd::kStartRecording);
        if (!f.window->Recording()) {
            ADD_FAILURE() << "no recording";
            return 1;
        }
        disk.Fill(trace, 0);
        for (uint16_t i = 1; i <= 5; ++i) f.sources.link->Deliver(7, MaintHeader(10, 10, 0x0202, i));
        const size_t boxes = f.ui.Boxes().size();
        f.window->OnClockTimer();                   // timer 1, which the start-up sets
        EXPECT_EQ(f.Status(), "Disk full: 5 lost"); // it fits status part 0
        PostMessage(f.W(), wm::kDiskFull, 0, 0);
        PumpPending();
        EXPECT_EQ(f.ui.Boxes().size(), boxes + 1); // no question before the stop
        EXPECT_EQ(f.ui.Boxes().back().text, "The disk of the data folder " + f.dir.Path() +
                                                " is full and does not clear: the recording into " + trace +
                                                " has been ended. 6 records could not be stored.");
        EXPECT_EQ(f.Status(), "Closing report set 1");
        f.Ticks(21);
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.Status(), "Report set 1 closed");
        EXPECT_TRUE(f.Start());
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}
